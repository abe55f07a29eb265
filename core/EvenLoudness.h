#pragma once

#include "core/SongFile.h"

#include <vector>

// Even loudness: each song played with the gain that brings it to one loudness.
namespace loudness {

// LUFS: the reference of ReplayGain 2, so that a song's ReplayGain track gain is its gain here.
constexpr float target = -18.0f;
// dBFS of sample peak: one decibel is kept for the peaks between samples, so that the true peak
// stays at or below -1 dBTP.
constexpr float peakCeiling = -2.0f;
// dBTP, for a true peak measured: a little room for the player's own resampling.
constexpr float truePeakCeiling = -1.3f;
// A ReplayGain tag further than this from what was measured of the song is wrong.
constexpr float trustedTagError = 3.0f;

// The gain (dB) for a song of this loudness (LUFS) and sample peak (linear): to the target, but
// never lifting the peak above the ceiling.
float gainFor(float loudness, float peak);

// The same for what a question plays, from its loudness and its true peak (linear).
float gainForExcerpt(float loudness, float truePeak);

// The song's gain from its ReplayGain tags where it has them, else from its measured loudness;
// NaN when neither is known yet. A tag is capped by its peak, else by the peak measured; with no
// peak known it never raises the song. Where the tag and a measurement disagree by more than
// trustedTagError, the measurement wins.
float gainOf(const SongFile& file);

// Whether measuring the song would tell more: nothing measured yet, and no ReplayGain tag with its
// peak.
bool needsMeasuring(const SongFile& file);

// One gain per song.
std::vector<float> gainsOf(const std::vector<SongFile>& files);

} // namespace loudness
