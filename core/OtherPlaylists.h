#pragma once

#include "core/PlaylistParser.h"

#include <QByteArrayView>
#include <QString>

// Playlists other players write, read into the same lists as an M3U: PLS (an INI-like list of
// FileN=, TitleN=) and XSPF (XML). Entries are resolved as M3U lines are: relative to the
// playlist's folder, file:// addresses as local paths; anything else is kept as written and never
// played. A title the playlist gives is the song's name, else the file name without extension.
namespace playlist {

// "[playlist]" first (after blank lines or a byte order mark).
bool looksLikePls(QByteArrayView bytes);
// An XML document whose root element is <playlist>.
bool looksLikeXspf(QByteArrayView bytes);

Result parsePls(QByteArrayView bytes, const QString& folder);
Result parseXspf(QByteArrayView bytes, const QString& folder);

} // namespace playlist
