#include "core/SongNaming.h"

QString nameFromTags(const SongTags& tags) {
    const QString title = tags.title.trimmed();
    const QString artist = tags.artist.trimmed();
    if (title.isEmpty())
        return QString();
    return artist.isEmpty() ? title : artist + QStringLiteral(" \u2013 ") + title;
}

void nameSongsFromTags(SongList& songs, const QList<bool>& namedByList) {
    if (songs.tags.size() != size_t(songs.names.size()))
        return;
    for (qsizetype i = 0; i < songs.names.size(); ++i) {
        if (i < namedByList.size() && namedByList.at(i))
            continue;
        if (const QString name = nameFromTags(songs.tags[size_t(i)]); !name.isEmpty())
            songs.names[i] = name;
    }
}
