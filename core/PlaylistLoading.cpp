#include "core/PlaylistLoading.h"

#include "core/OtherPlaylists.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

playlist::Result readPlaylist(const QString& fileName) {
    playlist::Result result;
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        result.outcome = playlist::Outcome::Missing;
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        result.outcome = playlist::Outcome::Unreadable;
        result.description = QStringLiteral("The playlist \"%1\" cannot be read: %2.")
                                 .arg(fileName, file.errorString());
        result.code = 75;
        return result;
    }
    // Read, not mapped: another program truncating the file meanwhile must not fault the load.
    // One read into a buffer of the file's size; a file cut short meanwhile gives fewer bytes.
    // No playlist of 32,767 songs needs more than this: a huge file chosen by mistake is not
    // read whole into memory.
    constexpr qint64 largestPlaylist = qint64(playlist::maximumEntries) * 5200;
    // A file another program rewrites meanwhile can be read torn, its last line cut short: such a
    // read, shorter than the file or with the file's size changed meanwhile, is read again.
    constexpr int attempts = 5;
    QByteArray bytes;
    qint64 size = 0;
    bool whole = false;
    for (int attempt = 0; attempt < attempts && !whole; ++attempt) {
        size = file.size();
        bytes = QByteArray(std::min(size, largestPlaylist), Qt::Uninitialized);
        const qint64 got = file.seek(0) ? file.read(bytes.data(), bytes.size()) : -1;
        bytes.truncate(std::max<qint64>(got, 0));
        if (file.error() != QFileDevice::NoError)
            break;
        whole = got == bytes.size() && file.size() == size;
    }
    if (!whole && file.error() == QFileDevice::NoError) {
        result.outcome = playlist::Outcome::Unreadable;
        result.description =
            QStringLiteral("The playlist \"%1\" keeps changing while it is read.").arg(fileName);
        result.code = 57;
        return result;
    }
    if (file.error() != QFileDevice::NoError) {
        result.outcome = playlist::Outcome::Unreadable;
        result.description = QStringLiteral("The playlist \"%1\" cannot be read: %2.")
                                 .arg(fileName, file.errorString());
        result.code = 57;
        return result;
    }
    // What the file holds decides how it is read, whatever its name says.
    const QString folder = playlist::folderOf(fileName);
    playlist::Result parsed = playlist::looksLikePls(bytes) ? playlist::parsePls(bytes, folder)
                              : playlist::looksLikeXspf(bytes)
                                  ? playlist::parseXspf(bytes, folder)
                                  : playlist::parseBytes(bytes, folder);
    if (size > largestPlaylist && parsed.ok()) {
        result.outcome = playlist::Outcome::TooManySongs;
        result.description =
            QStringLiteral("The playlist holds more than %1 songs.").arg(playlist::maximumEntries);
        result.code = 6;
        return result;
    }
    return parsed;
}

} // namespace

bool loadPlaylist(const QString& fileName, QStringList& paths, QStringList& names,
                  playlist::Result* outcome) {
    playlist::Result result = readPlaylist(fileName);
    const bool loaded = result.ok();
    if (loaded) {
        paths = result.paths;
        names = result.names;
    }
    if (outcome)
        *outcome = std::move(result);
    return loaded;
}
