/*
 * Builds benchmark inputs in memory: playlist text, a WAV tone, MP3 frames with an ID3v1 trailer.
 * It also writes bytes to disk and reads the process's resident memory.
 */
#include "bench/BenchFiles.h"

#include "resources/demo/WavHeader.h"

#include <QFile>

#include <cmath>
#include <cstdint>

namespace benchfiles {

QByteArray playlist(int entries, bool windowsStyle) {
    QByteArray text = windowsStyle ? "#EXTM3U\r\n" : "#EXTM3U\n";
    // Reserves an estimate of about 80 bytes per entry; longer entries only make the array grow.
    text.reserve(entries * 80);
    for (int i = 0; i < entries; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (windowsStyle) {
            text += "#EXTINF:215,Artist " + n + " - Song title number " + n + "\r\n";
            text += "Music\\Artist " + n + "\\Song title number " + n + ".mp3\r\n";
        } else {
            text += "#EXTINF:215,Artist " + n + " - Song title number " + n + "\n";
            text += "/srv/music/artist-" + n + "/song-title-number-" + n + ".mp3\n";
        }
    }
    return text;
}

QByteArray toneWav(int seconds, int rate, int channels) {
    // For example, 3 seconds at 44100 Hz give 132300 frames, and in stereo 132300 × 2 × 2 = 529200
    // data bytes.
    const auto frames = static_cast<uint32_t>(seconds) * static_cast<uint32_t>(rate);
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    QByteArray wav = QByteArray::fromStdString(
        wavHeader(dataBytes, static_cast<uint32_t>(rate), static_cast<uint16_t>(channels)));
    wav.reserve(wav.size() + static_cast<qsizetype>(dataBytes));
    // Appends the two bytes of v in the order they lie in memory.
    const auto put16 = [&](uint16_t v) { wav.append(reinterpret_cast<const char*>(&v), 2); };
    for (uint32_t n = 0; n < frames; ++n) {
        const double t = double(n) / rate;
        // Swell runs between 0.1 and 0.9 over a 9-second cycle, so the 330 Hz tone peaks at 12000
        // × 0.9 = 10800, within int16.
        const double swell = 0.5 + 0.4 * std::sin(2 * M_PI * t / 9);
        const auto sample = static_cast<int16_t>(12000 * swell * std::sin(2 * M_PI * 330 * t));
        // The same sample goes to every channel, interleaved frame by frame.
        for (int c = 0; c < channels; ++c)
            put16(static_cast<uint16_t>(sample));
    }
    return wav;
}

QByteArray mp3WithTag(int frames, int number) {
    // MPEG-1 Layer III, 128 kbit/s, 44.1 kHz, mono, no CRC: 417-byte frames.
    QByteArray frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\xC4';
    // For example, 10 frames give 4170 bytes of audio before the trailer.
    QByteArray file = frame.repeated(frames);
    // Each field is cut or NUL-padded to its exact width, so the trailer is 3 + 30 + 30 + 30 + 4 +
    // 30 + 1 = 128 bytes.
    auto field = [](const QByteArray& text, int width) {
        return text.left(width).leftJustified(width, '\0');
    };
    file += "TAG";
    file += field("Title " + QByteArray::number(number), 30);
    file += field("Artist " + QByteArray::number(number), 30);
    file += field("Album", 30);
    file += "2026";
    file += field("Comment", 30);
    file += char(12);
    return file;
}

bool write(const QString& path, const QByteArray& bytes) {
    QFile out(path);
    // True only when the file opened and every byte was written.
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size();
}

long residentKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace benchfiles
