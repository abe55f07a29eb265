#pragma once

#include "core/SongTags.h"

#include <QStringList>

#include <vector>

// The songs a playlist gave: each song's file and answer text, and its tags (one per song, or
// none).
struct SongList {
    QStringList paths;
    QStringList names;
    std::vector<SongTags> tags;
};
