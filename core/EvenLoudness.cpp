/*
 * Works out each song's playback gain in decibels to bring it to the target loudness, capped so
 * its peak stays under a ceiling. gainOf prefers a ReplayGain tag unless it disagrees with a
 * measurement, and NaN marks a song with nothing known.
 */
#include "core/EvenLoudness.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace loudness {

namespace {

// The most a song may be raised: its peak unknown, the ceiling sets no bound of its own.
float limitedByPeak(float gain, float peak) {
    if (!(peak > 0) || !std::isfinite(peak))
        return gain;
    // A linear peak of 0.5 is about -6 dBFS, so under the -2 dBFS ceiling it may be raised by at
    // most about 4 dB.
    return std::min(gain, peakCeiling - 20.0f * std::log10(peak));
}

} // namespace

float gainFor(float loudness, float peak) {
    if (!std::isfinite(loudness))
        return std::numeric_limits<float>::quiet_NaN();
    return limitedByPeak(target - loudness, peak);
}

float gainForExcerpt(float loudness, float truePeak) {
    if (!std::isfinite(loudness))
        return std::numeric_limits<float>::quiet_NaN();
    const float gain = target - loudness;
    if (!(truePeak > 0) || !std::isfinite(truePeak))
        return gain;
    return std::min(gain, truePeakCeiling - 20.0f * std::log10(truePeak));
}

float gainOf(const SongFile& file) {
    const float measured = gainFor(file.measuredLoudness, file.measuredPeak);
    if (!std::isfinite(file.replayGainDb))
        return measured;
    // With a tag of -5 and a measured gain of +1 the gap is 6 dB, beyond 3, so the measured gain
    // is used.
    if (std::isfinite(measured) && std::abs(file.replayGainDb - measured) > trustedTagError)
        return measured;
    // The tag's own peak comes first; a missing, zero or NaN tag peak falls back to the measured
    // peak.
    const float peak = std::isfinite(file.replayGainPeak) && file.replayGainPeak > 0
                           ? file.replayGainPeak
                           : file.measuredPeak;
    if (!(peak > 0) || !std::isfinite(peak))
        return std::min(file.replayGainDb, 0.0f); // nothing says raising it is safe
    return limitedByPeak(file.replayGainDb, peak);
}

bool needsMeasuring(const SongFile& file) {
    return !std::isfinite(file.measuredLoudness) &&
           (!std::isfinite(file.replayGainDb) || !(file.replayGainPeak > 0));
}

std::vector<float> gainsOf(const std::vector<SongFile>& files) {
    std::vector<float> gains;
    gains.reserve(files.size());
    for (const SongFile& file : files)
        gains.push_back(gainOf(file));
    return gains;
}

} // namespace loudness
