#pragma once

#include "core/SongList.h"

#include <QList>
#include <QString>

// The answer text of songs their playlist did not name: what their tags say, as
// "Artist – Title" (the title alone without an artist); the file's name stays otherwise.
QString nameFromTags(const SongTags& tags);

// Gives each song not named by its list (namedByList false or missing) the name its tags give,
// where they give one. Tags must have been read for every song, or for none.
void nameSongsFromTags(SongList& songs, const QList<bool>& namedByList);
