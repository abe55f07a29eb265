#pragma once

#include <QString>

#include <atomic>
#include <optional>

// How loud a song is: its integrated loudness after EBU R 128 (LUFS) and its sample peak (linear,
// 1 = full scale).
struct MeasuredLoudness {
    float integrated = 0;
    float peak = 0;
};

// Decodes the song with the FFmpeg libraries mpv plays it with and measures it with libebur128.
// A long song is measured on slices spread over it. Nothing when the file holds no audio that
// decodes, when it is silent, or when `stop` is set meanwhile.
std::optional<MeasuredLoudness> measureLoudness(const QString& path, const std::atomic<bool>& stop);

// The same for what a question plays: `seconds` of the song from `startSeconds` (less where the
// song ends first). The peak is the true peak (linear), between the samples too.
std::optional<MeasuredLoudness> measureExcerpt(const QString& path, double startSeconds,
                                               double seconds, const std::atomic<bool>& stop);
