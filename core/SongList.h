#pragma once

#include "core/SongFile.h"
#include "core/SongTags.h"

#include <QStringList>

#include <vector>

// The songs a playlist gave: each song's file and answer text, its tags and what reading its file
// found (one per song, or none).
struct SongList {
    QStringList paths;
    QStringList names;
    std::vector<SongTags> tags;
    std::vector<SongFile> files;
};
