#pragma once

#include <QByteArray>
#include <QString>

// Inputs for the measurements, generated the same way on every run.
namespace benchfiles {

// A playlist of n entries: Windows style (CR LF, #EXTINF names, relative paths with "\") or
// POSIX style (LF, absolute paths).
QByteArray playlist(int entries, bool windowsStyle);

// A few KiB of real MPEG-1 Layer III frames (silence), then an ID3v1 trailer.
QByteArray mp3WithTag(int frames, int number);

// A 16-bit WAV file of a tone with a slow swell: seconds long, at that rate and channel count.
QByteArray toneWav(int seconds, int rate, int channels);

bool write(const QString& path, const QByteArray& bytes);

// The process's resident memory (VmRSS).
long residentKilobytes();

} // namespace benchfiles
