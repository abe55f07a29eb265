/*
 * Checks how loudness::gainOf chooses a song's gain from its ReplayGain tag, tag peak, measured
 * loudness and measured peak, and how gainForExcerpt moves an excerpt toward a loudness target
 * while its true peak stays under truePeakCeiling. NaN marks an unknown value, both in the inputs
 * and in the expected gain.
 */
#include "core/EvenLoudness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each unknown SongFile field is this NaN. NaN never equals itself, so an unknown gain is checked
// with std::isnan.
constexpr float none = std::numeric_limits<float>::quiet_NaN();

SongFile song(float tagGain, float tagPeak, float measured, float measuredPeak) {
    SongFile file;
    file.kind = SongFile::Kind::Audio;
    file.replayGainDb = tagGain;
    file.replayGainPeak = tagPeak;
    file.measuredLoudness = measured;
    file.measuredPeak = measuredPeak;
    return file;
}

} // namespace

// The expected values imply a -18 dB target: measured -24 gives 6, and measured -9 gives -9. A tag
// of -5 against a measured -11, which alone would give -7, is kept; a tag of 9 against -9 is not.
TEST(LoudnessGain, TagsAreTrustedOnlyAsFarAsTheirPeaksAndMeasurementsAllow) {
    const struct {
        const char* label;
        SongFile file;
        float gain; // NaN: not known
    } cases[] = {
        {"nothing known", song(none, none, none, none), none},
        {"a tag with its peak", song(-6.5f, 0.5f, none, none), -6.5f},
        {"a tag raising the peak past the ceiling", song(9.0f, 0.9f, none, none),
         -2.0f - 20 * std::log10(0.9f)},
        {"a tag without a peak never raises the song", song(9.0f, none, none, none), 0.0f},
        {"a tag without a peak may lower it", song(-4.0f, none, none, none), -4.0f},
        {"a tag without a peak, the peak measured", song(2.0f, none, -20.5f, 0.5f), 2.0f},
        {"a wrong tag: the measurement wins", song(9.0f, none, -9.0f, 0.99f), -9.0f},
        {"a tag near the measurement is kept", song(-5.0f, 0.3f, -11.0f, 0.3f), -5.0f},
        {"measured only", song(none, none, -24.0f, 0.2f), 6.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const float gain = loudness::gainOf(c.file);
        if (std::isnan(c.gain))
            EXPECT_TRUE(std::isnan(gain)) << gain;
        else
            EXPECT_NEAR(gain, c.gain, 0.01f);
    }
}

TEST(LoudnessGain, AnExcerptIsBroughtToTheTargetItsTruePeakKeptBelowTheCeiling) {
    // -30 raised by 12 reaches -18. A peak of 0.05 is about -26 dB, so the ceiling would allow far
    // more than 12 and the target decides.
    EXPECT_FLOAT_EQ(loudness::gainForExcerpt(-30.0f, 0.05f), 12.0f);
    // A quiet excerpt with loud peaks is raised only as far as its peaks allow.
    EXPECT_NEAR(loudness::gainForExcerpt(-30.0f, 0.5f), loudness::truePeakCeiling + 6.02f, 0.01f);
    EXPECT_FLOAT_EQ(loudness::gainForExcerpt(-8.0f, 1.2f), -10.0f);
    EXPECT_TRUE(std::isnan(loudness::gainForExcerpt(-INFINITY, 0.1f))) << "silence";
}
