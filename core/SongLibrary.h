#pragma once

#include "core/LibraryReport.h"
#include "core/SongFile.h"
#include "core/SongList.h"

#include <QList>

#include <vector>

// The quiz's songs and the report of what was left out.
struct SongLibrary {
    SongList songs;
    LibraryReport report;
};

// Makes the quiz's songs of what a playlist or folder listed (paths, names and tags, one per
// entry) and what reading each file found. An entry is left out when it is a web address, when
// its file is missing, unreadable or no audio, when it holds less than a second of audio, when it
// has no name, when it is the same file as an earlier entry, or when its answer text (letter case
// and spacing aside) is an earlier song's: players could not tell the two apart. A song plays
// whatever its length otherwise: a short clip simply ends while its question runs on. Names: the
// list's own where it gave one, else the tags' "Artist – Title", else the file's name; each as
// an answer shows it (answerTextOf).
SongLibrary makeSongLibrary(const SongList& listed, const QList<bool>& namedByList,
                            const std::vector<SongFile>& files);
