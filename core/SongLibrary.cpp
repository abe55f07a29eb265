#include "core/SongLibrary.h"

#include "core/SongNaming.h"

#include <QHash>

#include <algorithm>

namespace {

// A jingle, a skit, a gap of silence: too short to start anywhere inside it.
constexpr int shortestSong = 10;

LeftOutReason reasonFor(SongFile::Kind kind) {
    switch (kind) {
    case SongFile::Kind::NotFound:
        return LeftOutReason::NotFound;
    case SongFile::Kind::Unreadable:
        return LeftOutReason::Unreadable;
    default:
        return LeftOutReason::NotAudio;
    }
}

QString nameOf(const SongList& listed, const QList<bool>& namedByList, qsizetype i) {
    const QString listName = listed.names.value(i);
    if (namedByList.value(i) && !listName.trimmed().isEmpty())
        return listName;
    if (size_t(i) < listed.tags.size())
        if (QString tagName = nameFromTags(listed.tags[size_t(i)]); !tagName.isEmpty())
            return tagName;
    return listName.trimmed().isEmpty() ? QString() : listName;
}

} // namespace

SongLibrary makeSongLibrary(const SongList& listed, const QList<bool>& namedByList,
                            const std::vector<SongFile>& files, int secondsToAnswer) {
    SongLibrary library;
    SongList& songs = library.songs;
    std::vector<LeftOutSong>& leftOut = library.report.leftOut;
    // Answer texts as players read them: letter case and runs of spaces make no difference.
    QHash<QString, QString> shownNames;
    for (qsizetype i = 0; i < listed.paths.size(); ++i) {
        const QString& path = listed.paths.at(i);
        const SongFile file = size_t(i) < files.size() ? files[size_t(i)] : SongFile{};
        if (file.kind != SongFile::Kind::Audio) {
            leftOut.push_back({path, reasonFor(file.kind), QString()});
            continue;
        }
        const QString name = nameOf(listed, namedByList, i);
        if (name.isEmpty()) {
            leftOut.push_back({path, LeftOutReason::NoName, QString()});
            continue;
        }
        if (file.lengthMs > 0 && file.lengthMs < std::min(secondsToAnswer, shortestSong) * 1000) {
            leftOut.push_back({path, LeftOutReason::TooShort,
                               QStringLiteral("%1 s").arg((file.lengthMs + 500) / 1000)});
            continue;
        }
        const QString key = name.simplified().toCaseFolded();
        if (const auto kept = shownNames.constFind(key); kept != shownNames.cend()) {
            leftOut.push_back({path, LeftOutReason::DuplicateName, kept.value()});
            continue;
        }
        shownNames.insert(key, name);
        songs.paths.append(path);
        songs.names.append(name);
        if (size_t(i) < listed.tags.size())
            songs.tags.push_back(listed.tags[size_t(i)]);
        songs.files.push_back(file);
    }
    // Tags go with every song or with none.
    if (songs.tags.size() != size_t(songs.paths.size()))
        songs.tags.clear();
    return library;
}
