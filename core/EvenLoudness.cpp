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
    return std::min(gain, peakCeiling - 20.0f * std::log10(peak));
}

} // namespace

float gainFor(float loudness, float peak) {
    if (!std::isfinite(loudness))
        return std::numeric_limits<float>::quiet_NaN();
    return limitedByPeak(target - loudness, peak);
}

float gainOf(const SongFile& file) {
    if (std::isfinite(file.replayGainDb))
        return limitedByPeak(file.replayGainDb, file.replayGainPeak);
    return gainFor(file.measuredLoudness, file.measuredPeak);
}

std::vector<float> gainsOf(const std::vector<SongFile>& files) {
    std::vector<float> gains;
    gains.reserve(files.size());
    for (const SongFile& file : files)
        gains.push_back(gainOf(file));
    return gains;
}

} // namespace loudness
