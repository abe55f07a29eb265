/*
 * Reads a playlist file whole and parses its bytes as an M3U, resolving entries against the
 * playlist's folder. LoadM3U copies the parsed lists to the caller and, when asked, hands over the
 * whole result with its outcome.
 */
#include "LoadM3U.h"

#include <QFile>
#include <QFileInfo>

namespace {

playlist::Result readPlaylist(const QString& fileName) {
    playlist::Result result;
    // An empty name, a folder or a missing file counts as Missing, and no description or code is
    // set here.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) {
        result.outcome = playlist::Outcome::Missing;
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        result.outcome = playlist::Outcome::Unreadable;
        result.description = QStringLiteral("The playlist \"%1\" cannot be read: %2.")
                                 .arg(fileName, file.errorString());
        result.code = 75;
        return result;
    }
    // Read, not mapped: another program truncating the file meanwhile must not fault the load.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.outcome = playlist::Outcome::Unreadable;
        result.description = QStringLiteral("The playlist \"%1\" cannot be read: %2.")
                                 .arg(fileName, file.errorString());
        result.code = 57;
        return result;
    }
    return playlist::parseBytes(bytes, playlist::folderOf(fileName));
}

} // namespace

bool LoadM3U(const QString& strFilename, QStringList& strFilePaths, QStringList& strNames,
             playlist::Result* outcome) {
    playlist::Result result = readPlaylist(strFilename);
    const bool loaded = result.ok();
    // On failure the caller's lists stay as they were. The result is moved out only after its
    // lists were copied.
    if (loaded) {
        strFilePaths = result.paths;
        strNames = result.names;
    }
    if (outcome)
        *outcome = std::move(result);
    return loaded;
}
