// Even loudness, measured where the room hears it: the player's own audio output.
#include "core/EvenLoudness.h"
#include "platform/ExcerptLeveller.h"
#include "platform/LoudnessAnalyser.h"
#include "platform/MediaPlayer.h"
#include "platform/TagScanner.h"
#include "resources/demo/WavHeader.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <ebur128.h>
#include <taglib/fileref.h>
#include <taglib/tpropertymap.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int rate = 22050;
constexpr double songSeconds = 52; // from 60% in, 20 seconds still to play
constexpr double excerptSeconds = 20;

// Owns a libebur128 state that measures integrated loudness and true peak; ebur128_destroy takes
// the state's address, hence the lambda deleter.
struct Meter {
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state;
    Meter(unsigned channels, unsigned long sampleRate)
        : state(ebur128_init(channels, sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
                [](ebur128_state* s) { ebur128_destroy(&s); }) {}
    // Integrated loudness in LUFS over all frames added so far; the return code is ignored, so a
    // failure leaves 0.
    double integrated() {
        double value = 0;
        ebur128_loudness_global(state.get(), &value);
        return value;
    }
    // Takes the highest linear true peak over the channels and converts it to dB: 1.0 gives 0 dB
    // and 0.5 about -6.0 dB.
    double truePeakDb(unsigned channels) {
        double peak = 0;
        for (unsigned c = 0; c < channels; ++c) {
            double p = 0;
            ebur128_true_peak(state.get(), c, &p);
            peak = std::max(peak, p);
        }
        return 20 * std::log10(peak);
    }
};

// Music-like sound: a few tones over filtered noise, its level swelling by a few decibels.
std::vector<float> music(unsigned seed) {
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0, 1);
    // The lowest tone depends on the seed: 110, 220 or 330 Hz.
    const double tones[] = {110.0 * (1 + seed % 3), 220.0 * 1.26, 330.0 * 1.5, 440.0 * 2.0};
    std::vector<float> samples(static_cast<size_t>(songSeconds * rate));
    float filtered = 0;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double t = double(n) / rate;
        // A one-pole low-pass on Gaussian noise gives a duller hiss than white noise.
        filtered = 0.9f * filtered + 0.1f * noise(random);
        double value = 0.6 * filtered;
        for (const double f : tones)
            value += 0.15 * std::sin(2 * M_PI * f * t);
        // A slow swell of ±2.5 dB with a period of 7 + seed seconds; at its top the gain is
        // 10^(2.5/20) ≈ 1.33.
        const double swell = std::pow(10.0, 2.5 * std::sin(2 * M_PI * t / (7 + seed)) / 20);
        samples[n] = static_cast<float>(value * swell);
    }
    return samples;
}

// Loudness of a mono buffer at rate, used to scale each song to its target.
double loudnessOf(const std::vector<float>& samples) {
    Meter meter(1, rate);
    ebur128_add_frames_float(meter.state.get(), samples.data(), samples.size());
    return meter.integrated();
}

bool writeWav(const QString& path, const std::vector<float>& samples) {
    // Samples are clamped to ±1 and scaled to 16 bits, so 0.5 becomes lround(16383.5) = 16384.
    std::vector<int16_t> pcm(samples.size());
    for (size_t n = 0; n < samples.size(); ++n)
        pcm[n] = static_cast<int16_t>(std::lround(std::clamp(samples[n], -1.0f, 1.0f) * 32767));
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    // The header takes the data size in bytes, two per mono sample.
    const QByteArray header = QByteArray::fromStdString(wavHeader(dataBytes, rate, 1));
    QFile file(path);
    // Fails on a file that cannot be opened or on any short write.
    return file.open(QIODevice::WriteOnly) && file.write(header) == header.size() &&
           file.write(reinterpret_cast<const char*>(pcm.data()), dataBytes) == dataBytes;
}

struct Excerpt {
    double loudness = 0;
    double truePeakDb = 0;
};

// The first 20 seconds the player wrote, measured: 16-bit or float samples, as mpv chose.
Excerpt measureOutput(const QString& wav) {
    // A file that cannot be read gives zero loudness and zero peak.
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bits = 0;
    QByteArrayView data;
    // Walks the RIFF chunks after the 12-byte RIFF/WAVE header; each chunk is an 8-byte id and
    // size followed by its body.
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.constData() + at + 4, 4);
        const QByteArrayView id(bytes.constData() + at, 4);
        const char* body = bytes.constData() + at + 8;
        if (id == QByteArrayView("fmt ")) {
            std::memcpy(&format, body, 2);
            std::memcpy(&channels, body + 2, 2);
            std::memcpy(&sampleRate, body + 4, 4);
            // Bits per sample sit 14 bytes into the fmt body, after format, channels, rate, byte
            // rate and block align.
            std::memcpy(&bits, body + 14, 2);
            if (format == 0xFFFE) // extensible: the sub-format's first two bytes
                std::memcpy(&format, body + 24, 2);
        } else if (id == QByteArrayView("data")) {
            // A header written before the end may give no size: the rest of the file.
            const qsizetype rest = bytes.size() - (at + 8);
            data = QByteArrayView(body, size == 0 || size > rest ? rest : size);
            break;
        }
        // Chunk bodies are padded to an even length, so a 17-byte body advances 8 + 17 + 1 = 26
        // bytes.
        at += 8 + size + (size & 1);
    }
    // Only 16-bit PCM (format 1) and 32-bit float (format 3) can be measured below.
    EXPECT_TRUE((format == 1 && bits == 16) || (format == 3 && bits == 32))
        << format << " " << bits;
    if (channels == 0 || sampleRate == 0 || data.isEmpty())
        return {};
    const size_t frameBytes = size_t(channels) * bits / 8;
    // Measures at most 20 seconds of frames; at 48000 Hz, stereo and 16-bit, a frame is 4 bytes
    // and the cap is 960000 frames.
    const auto frames = std::min<size_t>(size_t(data.size()) / frameBytes,
                                         static_cast<size_t>(excerptSeconds * sampleRate));
    // Output more than a tenth of a second short of the excerpt fails.
    EXPECT_GE(frames, static_cast<size_t>(excerptSeconds * sampleRate) - sampleRate / 10);
    Meter meter(channels, sampleRate);
    if (format == 1)
        ebur128_add_frames_short(meter.state.get(), reinterpret_cast<const int16_t*>(data.data()),
                                 frames);
    else
        ebur128_add_frames_float(meter.state.get(), reinterpret_cast<const float*>(data.data()),
                                 frames);
    return {meter.integrated(), meter.truePeakDb(channels)};
}

// Takes its argument by value, so sorting leaves the caller's vector alone; an even count averages
// the two middle values, and an odd count takes the middle one twice.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
}

} // namespace

TEST(EvenLoudness, ExcerptsThePlayerPlaysLieWithinOneAndAHalfLuOfTheirMedian) {
    ScratchFolder scratch;
    // Eight songs from -32 to -10 LUFS, every other one tagged by a ReplayGain tool, each played
    // from somewhere inside; then a song with a quiet intro, one fading in, both played from
    // their start, and a loud one with a wrong ReplayGain tag (+9 dB) and no peak.
    enum class Shape { Plain, QuietIntro, FadeIn, WrongTag };
    struct Song {
        double level;
        double startPercent;
        Shape shape;
    };
    const Song songs[] = {
        {-32, 10, Shape::Plain}, {-10, 60, Shape::Plain},   {-27, 35, Shape::Plain},
        {-14, 22, Shape::Plain}, {-23, 47, Shape::Plain},   {-18.5, 15, Shape::Plain},
        {-12, 53, Shape::Plain}, {-29.5, 30, Shape::Plain}, {-14, 0, Shape::QuietIntro},
        {-16, 0, Shape::FadeIn}, {-9, 0, Shape::WrongTag}};
    QStringList paths;
    for (unsigned i = 0; i < std::size(songs); ++i) {
        std::vector<float> samples = music(i);
        // Scales the song to its target: a song measured at -20 LUFS with a -32 target gets
        // 10^(-12/20) ≈ 0.25.
        const double scale = std::pow(10.0, (songs[i].level - loudnessOf(samples)) / 20);
        for (size_t n = 0; n < samples.size(); ++n) {
            const double t = double(n) / rate;
            double shape = 1;
            if (songs[i].shape == Shape::QuietIntro && t < 8)
                shape = 0.01; // 40 dB down: a near-silent opening
            if (songs[i].shape == Shape::FadeIn && t < 15)
                shape = t / 15;
            samples[n] = static_cast<float>(samples[n] * scale * shape);
        }
        const QString path = scratch.path(QStringLiteral("song%1.wav").arg(i));
        ASSERT_TRUE(writeWav(path, samples));
        // Tagged songs: the wrong-tag song and the plain songs at odd indices 1, 3, 5 and 7.
        const bool tagged =
            songs[i].shape == Shape::WrongTag || (songs[i].shape == Shape::Plain && i % 2 == 1);
        if (tagged) {
            float peak = 0;
            for (const float s : samples)
                peak = std::max(peak, std::abs(s));
            TagLib::FileRef file(QFile::encodeName(path).constData());
            TagLib::PropertyMap properties = file.file()->properties();
            // A correct tag brings the song to -18 LUFS, so a -10 LUFS song gets -8.00 dB.
            const double tagGain = songs[i].shape == Shape::WrongTag ? 9.0 : -18 - songs[i].level;
            properties.replace("REPLAYGAIN_TRACK_GAIN",
                               TagLib::StringList(TagLib::String(
                                   QStringLiteral("%1 dB").arg(tagGain, 0, 'f', 2).toStdString())));
            // The wrong-tag song gets no peak; the others get their largest absolute sample as a
            // linear value.
            if (songs[i].shape != Shape::WrongTag)
                properties.replace(
                    "REPLAYGAIN_TRACK_PEAK",
                    TagLib::StringList(TagLib::String(QString::number(peak).toStdString())));
            file.file()->setProperties(properties);
            ASSERT_TRUE(file.save());
        }
        paths.append(path);
    }

    // A wrong tag with no peak never raises the song before anything is measured.
    const SongFile wrong = TagScanner::examine(paths.last());
    EXPECT_FLOAT_EQ(wrong.replayGainDb, 9.0f);
    // Before anything is measured, the gain taken from such a tag is never positive.
    EXPECT_LE(loudness::gainOf(wrong), 0.0f);

    std::vector<double> on;
    std::vector<double> offMinusLevel;
    std::vector<double> off;
    for (size_t i = 0; i < std::size(songs); ++i) {
        // Start in seconds: 60% of 52 s is 31.2 s, and the three shaped songs start at 0.
        const double start = songSeconds * songs[i].startPercent / 100;
        // What the game does for each question: the excerpt measured, its gain from that.
        const float gain = ExcerptLeveller::gainNow(paths[static_cast<int>(i)], start,
                                                    excerptSeconds, std::chrono::seconds(20));
        // A NaN gain would mean the excerpt could not be measured.
        ASSERT_FALSE(std::isnan(gain)) << i;
        // Each song plays twice, with the measured gain and with none, each time into its own PCM
        // file.
        for (const bool even : {true, false}) {
            const QString out = scratch.path(QStringLiteral("out%1-%2.wav").arg(i).arg(even));
            {
                // The player lives in this block, so it is destroyed before its output file is
                // read.
                MediaPlayer player(MediaPlayer::Output::PcmFile, out);
                QSignalSpy ended(&player, &MediaPlayer::playbackEnded);
                player.setVolume(100);
                player.playFile(paths[static_cast<int>(i)], start, even ? gain : 0.0f);
                // Waits up to 30 seconds for playback to end.
                ASSERT_TRUE(waitUntil([&] { return ended.count() > 0; }, 30000));
            }
            const Excerpt excerpt = measureOutput(out);
            if (even) {
                on.push_back(excerpt.loudness);
                // With the gain applied, the output must keep its true peak at or below -1 dBTP.
                EXPECT_LE(excerpt.truePeakDb, -1.0) << "song " << i;
            } else if (songs[i].shape == Shape::Plain) {
                // Only plain songs enter the unlevelled sets: the intro and fade were applied
                // after scaling, so those songs no longer sit at their listed level.
                off.push_back(excerpt.loudness);
                offMinusLevel.push_back(excerpt.loudness - songs[i].level);
            }
        }
    }
    // All eleven levelled excerpts, shaped songs included, must lie within 1.5 LU of their median.
    const double onMedian = median(on);
    for (size_t i = 0; i < on.size(); ++i)
        EXPECT_NEAR(on[i], onMedian, 1.5) << "song " << i << " at " << songs[i].level << " LUFS";
    // Off, every song keeps its own loudness: the spread is the songs'.
    EXPECT_GE(*std::max_element(off.begin(), off.end()) - *std::min_element(off.begin(), off.end()),
              20.0);
    // Unlevelled, the player shifts every plain song by about the same amount, so each output
    // minus its target stays within 1 LU of the median shift; the targets span -32 to -10 LUFS, 22
    // LU, which the 20 LU spread check above relies on.
    const double offMedian = median(offMinusLevel);
    for (size_t i = 0; i < offMinusLevel.size(); ++i)
        EXPECT_NEAR(offMinusLevel[i], offMedian, 1.0) << "song " << i;
    // Prints each song's target and levelled loudness for inspection.
    for (size_t i = 0; i < on.size(); ++i)
        std::printf("song %zu: %.1f LUFS, on %.2f\n", i, songs[i].level, on[i]);
}
