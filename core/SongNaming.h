#pragma once

#include "core/SongTags.h"

#include <QString>

// The answer text of songs their playlist did not name: what their tags say, as
// "Artist – Title" (the title alone without an artist); empty without a title.
QString nameFromTags(const SongTags& tags);
