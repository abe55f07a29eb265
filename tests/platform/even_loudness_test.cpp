// Even loudness, measured where the room hears it: the player's own audio output.
#include "core/EvenLoudness.h"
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

struct Meter {
    std::unique_ptr<ebur128_state, void (*)(ebur128_state*)> state;
    Meter(unsigned channels, unsigned long sampleRate)
        : state(ebur128_init(channels, sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK),
                [](ebur128_state* s) { ebur128_destroy(&s); }) {}
    double integrated() {
        double value = 0;
        ebur128_loudness_global(state.get(), &value);
        return value;
    }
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
    const double tones[] = {110.0 * (1 + seed % 3), 220.0 * 1.26, 330.0 * 1.5, 440.0 * 2.0};
    std::vector<float> samples(static_cast<size_t>(songSeconds * rate));
    float filtered = 0;
    for (size_t n = 0; n < samples.size(); ++n) {
        const double t = double(n) / rate;
        filtered = 0.9f * filtered + 0.1f * noise(random);
        double value = 0.6 * filtered;
        for (const double f : tones)
            value += 0.15 * std::sin(2 * M_PI * f * t);
        const double swell = std::pow(10.0, 2.5 * std::sin(2 * M_PI * t / (7 + seed)) / 20);
        samples[n] = static_cast<float>(value * swell);
    }
    return samples;
}

double loudnessOf(const std::vector<float>& samples) {
    Meter meter(1, rate);
    ebur128_add_frames_float(meter.state.get(), samples.data(), samples.size());
    return meter.integrated();
}

bool writeWav(const QString& path, const std::vector<float>& samples) {
    std::vector<int16_t> pcm(samples.size());
    for (size_t n = 0; n < samples.size(); ++n)
        pcm[n] = static_cast<int16_t>(std::lround(std::clamp(samples[n], -1.0f, 1.0f) * 32767));
    const auto dataBytes = static_cast<uint32_t>(pcm.size() * 2);
    const QByteArray header = QByteArray::fromStdString(wavHeader(dataBytes, rate, 1));
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(header) == header.size() &&
           file.write(reinterpret_cast<const char*>(pcm.data()), dataBytes) == dataBytes;
}

struct Excerpt {
    double loudness = 0;
    double truePeakDb = 0;
};

// The first 20 seconds the player wrote, measured: 16-bit or float samples, as mpv chose.
Excerpt measureOutput(const QString& wav) {
    QFile file(wav);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bits = 0;
    QByteArrayView data;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        uint32_t size = 0;
        std::memcpy(&size, bytes.constData() + at + 4, 4);
        const QByteArrayView id(bytes.constData() + at, 4);
        const char* body = bytes.constData() + at + 8;
        if (id == QByteArrayView("fmt ")) {
            std::memcpy(&format, body, 2);
            std::memcpy(&channels, body + 2, 2);
            std::memcpy(&sampleRate, body + 4, 4);
            std::memcpy(&bits, body + 14, 2);
            if (format == 0xFFFE) // extensible: the sub-format's first two bytes
                std::memcpy(&format, body + 24, 2);
        } else if (id == QByteArrayView("data")) {
            // A header written before the end may give no size: the rest of the file.
            const qsizetype rest = bytes.size() - (at + 8);
            data = QByteArrayView(body, size == 0 || size > rest ? rest : size);
            break;
        }
        at += 8 + size + (size & 1);
    }
    EXPECT_TRUE((format == 1 && bits == 16) || (format == 3 && bits == 32))
        << format << " " << bits;
    if (channels == 0 || sampleRate == 0 || data.isEmpty())
        return {};
    const size_t frameBytes = size_t(channels) * bits / 8;
    const auto frames = std::min<size_t>(size_t(data.size()) / frameBytes,
                                         static_cast<size_t>(excerptSeconds * sampleRate));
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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return (values[(values.size() - 1) / 2] + values[values.size() / 2]) / 2;
}

} // namespace

TEST(EvenLoudness, ExcerptsThePlayerPlaysLieWithinOneAndAHalfLuOfTheirMedian) {
    ScratchFolder scratch;
    // Eight songs from -32 to -10 LUFS; every other one tagged by a ReplayGain tool.
    const double levels[] = {-32, -10, -27, -14, -23, -18.5, -12, -29.5};
    const double startPercents[] = {10, 60, 35, 22, 47, 15, 53, 30};
    QStringList paths;
    for (unsigned i = 0; i < std::size(levels); ++i) {
        std::vector<float> samples = music(i);
        const double scale = std::pow(10.0, (levels[i] - loudnessOf(samples)) / 20);
        for (float& s : samples)
            s = static_cast<float>(s * scale);
        const QString path = scratch.path(QStringLiteral("song%1.wav").arg(i));
        ASSERT_TRUE(writeWav(path, samples));
        if (i % 2 == 1) {
            float peak = 0;
            for (const float s : samples)
                peak = std::max(peak, std::abs(s));
            TagLib::FileRef file(QFile::encodeName(path).constData());
            TagLib::PropertyMap properties = file.file()->properties();
            properties.replace(
                "REPLAYGAIN_TRACK_GAIN",
                TagLib::StringList(TagLib::String(
                    QStringLiteral("%1 dB").arg(-18 - levels[i], 0, 'f', 2).toStdString())));
            properties.replace("REPLAYGAIN_TRACK_PEAK", TagLib::StringList(TagLib::String(
                                                            QString::number(peak).toStdString())));
            file.file()->setProperties(properties);
            ASSERT_TRUE(file.save());
        }
        paths.append(path);
    }

    // What the quiz knows of each song: its ReplayGain tags, else its measured loudness.
    std::vector<SongFile> files;
    QStringList unmeasured;
    for (const QString& path : paths) {
        files.push_back(TagScanner::examine(path));
        ASSERT_EQ(files.back().kind, SongFile::Kind::Audio);
        if (std::isnan(loudness::gainOf(files.back())))
            unmeasured.append(path);
    }
    EXPECT_EQ(unmeasured.size(), 4) << "the tagged songs need no measuring";
    LoudnessAnalyser analyser;
    QObject::connect(&analyser, &LoudnessAnalyser::measured, &analyser,
                     [&](const QString& path, float integrated, float peak) {
                         SongFile& file = files[static_cast<size_t>(paths.indexOf(path))];
                         file.measuredLoudness = integrated;
                         file.measuredPeak = peak;
                     });
    QSignalSpy finished(&analyser, &LoudnessAnalyser::finished);
    analyser.measure(unmeasured);
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }, 30000));

    std::vector<double> on;
    std::vector<double> offMinusLevel;
    std::vector<double> off;
    for (size_t i = 0; i < files.size(); ++i) {
        const float gain = loudness::gainOf(files[i]);
        ASSERT_FALSE(std::isnan(gain)) << i;
        for (const bool even : {true, false}) {
            const QString out = scratch.path(QStringLiteral("out%1-%2.wav").arg(i).arg(even));
            {
                MediaPlayer player(MediaPlayer::Output::PcmFile, out);
                QSignalSpy ended(&player, &MediaPlayer::playbackEnded);
                player.setVolume(100);
                player.playFile(paths[static_cast<int>(i)], songSeconds * startPercents[i] / 100,
                                even ? gain : 0.0f);
                ASSERT_TRUE(waitUntil([&] { return ended.count() > 0; }, 30000));
            }
            const Excerpt excerpt = measureOutput(out);
            if (even) {
                on.push_back(excerpt.loudness);
                EXPECT_LE(excerpt.truePeakDb, -1.0) << "song " << i;
            } else {
                off.push_back(excerpt.loudness);
                offMinusLevel.push_back(excerpt.loudness - levels[i]);
            }
        }
    }
    const double onMedian = median(on);
    for (size_t i = 0; i < on.size(); ++i)
        EXPECT_NEAR(on[i], onMedian, 1.5) << "song " << i << " at " << levels[i] << " LUFS";
    // Off, every song keeps its own loudness: the spread is the songs'.
    EXPECT_GE(*std::max_element(off.begin(), off.end()) - *std::min_element(off.begin(), off.end()),
              20.0);
    const double offMedian = median(offMinusLevel);
    for (size_t i = 0; i < offMinusLevel.size(); ++i)
        EXPECT_NEAR(offMinusLevel[i], offMedian, 1.0) << "song " << i;
    for (size_t i = 0; i < on.size(); ++i)
        std::printf("song %zu: %.1f LUFS, off %.2f, on %.2f\n", i, levels[i], off[i], on[i]);
}
