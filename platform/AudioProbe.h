#pragma once

#include "core/SongTags.h"

#include <QByteArray>

// What libavformat, which the player plays with, finds in a file that TagLib could not read.
struct ProbedAudio {
    enum class Outcome {
        Audio,
        NoAudio,   // opened, but without an audio stream
        NotOpened, // no format libavformat knows, or damaged
        NoLibrary, // FFmpeg's libraries cannot be loaded
    };
    Outcome outcome = Outcome::NoLibrary;
    // 0 when the file does not tell.
    int lengthMs = 0;
    SongTags tags;
};

// Opens the file (a local file only: nothing it names is opened) and looks at its streams.
ProbedAudio probeAudio(const QByteArray& path);
