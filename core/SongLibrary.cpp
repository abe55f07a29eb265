/*
 * Filters a playlist's entries into the quiz's songs, keeping paths, answer texts, tags and file
 * facts side by side in order. Each dropped entry is recorded with its reason. The checks run in a
 * fixed order: web address, file kind, length, name, repeated path, then repeated text. Only the
 * first failing check is reported. Repeats are found through multi-hashes that map a path hash or
 * a folded-text hash to the kept song's position.
 */
#include "core/SongLibrary.h"

#include "core/AnswerText.h"
#include "core/PlaylistParser.h"
#include "core/SongNaming.h"

#include <QHash>
#include <QMultiHash>

#include <algorithm>

namespace {

// Less than this is a click or a gap, not something to recognise.
constexpr int shortestSongMs = 1000;

LeftOutReason reasonFor(SongFile::Kind kind) {
    switch (kind) {
    // Only non-audio kinds are passed here, so any kind other than these two reads as NotAudio.
    case SongFile::Kind::NotFound:
        return LeftOutReason::NotFound;
    case SongFile::Kind::Unreadable:
        return LeftOutReason::Unreadable;
    default:
        return LeftOutReason::NotAudio;
    }
}

QString nameOf(const SongList& listed, const QList<bool>& namedByList, qsizetype i) {
    // value() yields an empty string or false past the lists' ends, so names and namedByList may
    // be shorter than paths.
    const QString listName = listed.names.value(i);
    if (namedByList.value(i) && !listName.trimmed().isEmpty())
        return listName;
    if (size_t(i) < listed.tags.size())
        if (QString tagName = nameFromTags(listed.tags[size_t(i)]); !tagName.isEmpty())
            return tagName;
    // A list name of spaces alone counts as no name.
    return listName.trimmed().isEmpty() ? QString() : listName;
}

} // namespace

SongLibrary makeSongLibrary(const SongList& listed, const QList<bool>& namedByList,
                            const std::vector<SongFile>& files) {
    SongLibrary library;
    SongList& songs = library.songs;
    std::vector<LeftOutSong>& leftOut = library.report.leftOut;
    // Answer texts as players read them: letter case and runs of spaces make no difference. Kept
    // songs are found by a hash of their path and of their text (a hash met twice is then
    // compared in full): twenty thousand strings need not be copied into sets.
    const auto keyOf = [](const QString& name) { return name.simplified().toCaseFolded(); };
    QMultiHash<size_t, qsizetype> keptPaths;
    QMultiHash<size_t, qsizetype> shownNames;
    keptPaths.reserve(listed.paths.size());
    shownNames.reserve(listed.paths.size());
    songs.paths.reserve(listed.paths.size());
    songs.names.reserve(listed.paths.size());
    songs.tags.reserve(listed.tags.size());
    songs.files.reserve(files.size());
    for (qsizetype i = 0; i < listed.paths.size(); ++i) {
        const QString& path = listed.paths.at(i);
        // An entry without file facts gets a default SongFile, whose kind NotFound leaves it out.
        const SongFile file = size_t(i) < files.size() ? files[size_t(i)] : SongFile{};
        if (playlist::isWebAddress(path)) {
            leftOut.push_back({path, LeftOutReason::NotLocal, QString()});
            continue;
        }
        if (file.kind != SongFile::Kind::Audio) {
            leftOut.push_back({path, reasonFor(file.kind), QString()});
            continue;
        }
        // A length of 0 means unknown, so only a known length under one second drops the song.
        if (file.lengthMs > 0 && file.lengthMs < shortestSongMs) {
            leftOut.push_back({path, LeftOutReason::TooShort, QString()});
            continue;
        }
        const QString name = answerTextOf(nameOf(listed, namedByList, i));
        if (name.isEmpty()) {
            leftOut.push_back({path, LeftOutReason::NoName, QString()});
            continue;
        }
        const size_t pathHash = qHash(path);
        bool listedTwice = false;
        // Entries sharing the hash are walked until the key changes; only an equal path proves a
        // repeat.
        for (auto kept = keptPaths.constFind(pathHash);
             kept != keptPaths.cend() && kept.key() == pathHash && !listedTwice; ++kept)
            listedTwice = songs.paths.at(kept.value()) == path;
        if (listedTwice) {
            leftOut.push_back({path, LeftOutReason::ListedTwice, QString()});
            continue;
        }
        const QString key = keyOf(name);
        const size_t nameHash = qHash(key);
        QString shownAs;
        for (auto kept = shownNames.constFind(nameHash);
             kept != shownNames.cend() && kept.key() == nameHash && shownAs.isNull(); ++kept) {
            if (keyOf(songs.names.at(kept.value())) == key)
                shownAs = songs.names.at(kept.value());
        }
        if (!shownAs.isNull()) {
            // The report gives the text of the kept song that this entry matched.
            leftOut.push_back({path, LeftOutReason::DuplicateName, shownAs});
            continue;
        }
        // The current size is the position the song is about to take.
        shownNames.insert(nameHash, songs.paths.size());
        keptPaths.insert(pathHash, songs.paths.size());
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
