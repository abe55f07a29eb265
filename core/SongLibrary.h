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
// entry) and what reading each file found. An entry is left out when its file is missing,
// unreadable or no audio, when it has no name, when it is too short to start anywhere inside (under
// 10 seconds, and under the time to answer, when a song ends before the question), or when
// its answer text (letter case and spacing aside) is an earlier song's: players could not tell
// the two apart. Names: the list's own where it gave one, else the tags' "Artist – Title", else
// the file's name.
SongLibrary makeSongLibrary(const SongList& listed, const QList<bool>& namedByList,
                            const std::vector<SongFile>& files, int secondsToAnswer);
