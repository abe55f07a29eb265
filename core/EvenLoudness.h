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

// The gain (dB) for a song of this loudness (LUFS) and sample peak (linear): to the target, but
// never lifting the peak above the ceiling.
float gainFor(float loudness, float peak);

// The song's gain from its ReplayGain tags where it has them, else from its measured loudness;
// NaN when neither is known yet.
float gainOf(const SongFile& file);

// One gain per song.
std::vector<float> gainsOf(const std::vector<SongFile>& files);

} // namespace loudness
