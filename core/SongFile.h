#pragma once

#include <cstdint>
#include <limits>

// What reading a listed song's file found, besides its tags.
struct SongFile {
    enum class Kind : uint8_t {
        Audio,
        NotFound,   // no such file, or no local file at all (an address, another computer's path)
        Unreadable, // there, but this user may not read it, or named as audio and damaged
        NotAudio,   // a folder, a device, a pipe, another playlist, a picture...
    };
    Kind kind = Kind::NotFound;
    // 0 when the file does not tell.
    int lengthMs = 0;
    // The file's ReplayGain track gain (dB) and peak (linear, 1 = full scale); NaN when untagged.
    float replayGainDb = std::numeric_limits<float>::quiet_NaN();
    float replayGainPeak = std::numeric_limits<float>::quiet_NaN();
    // The integrated loudness (LUFS) and sample peak (linear) measured of its audio, where it was.
    float measuredLoudness = std::numeric_limits<float>::quiet_NaN();
    float measuredPeak = std::numeric_limits<float>::quiet_NaN();
};
