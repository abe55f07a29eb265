/*
 * Builds an answer text from trimmed tags: the artist, an en dash, then the title.
 */
#include "core/SongNaming.h"

QString nameFromTags(const SongTags& tags) {
    const QString title = tags.title.trimmed();
    const QString artist = tags.artist.trimmed();
    if (title.isEmpty())
        return QString();
    return artist.isEmpty() ? title : artist + QStringLiteral(" \u2013 ") + title;
}
