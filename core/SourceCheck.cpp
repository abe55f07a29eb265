/*
 * Turns the outcome of reading a playlist, or a chosen folder's readability, into a message for
 * the quiz master; the message is empty when the source can make a quiz.
 */
#include "core/SourceCheck.h"

#include "core/PlaylistLoading.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString chooseOther =
    QStringLiteral("Choose a playlist (.m3u, .m3u8, .pls or .xspf) or a folder of music.");

} // namespace

QString playlistProblem(const QString& file, const playlist::Result& result) {
    const QString name = QFileInfo(file).fileName();
    switch (result.outcome) {
    case playlist::Outcome::Missing:
        // Only a missing file is named by its full path; the other messages use the file name.
        return QStringLiteral("\"%1\" cannot be found. %2").arg(file, chooseOther);
    case playlist::Outcome::NotText:
        return QStringLiteral("\"%1\" is not a playlist: it holds no text, but a song, a picture "
                              "or another kind of file. %2")
            .arg(name, chooseOther);
    case playlist::Outcome::TooFewLines:
        return QStringLiteral("\"%1\" lists fewer than %2 songs; a quiz needs at least %2.")
            .arg(name)
            .arg(fewestSongs);
    case playlist::Outcome::Loaded:
        // A loaded list passes once it holds fewestSongs paths, 4 or more.
        if (result.paths.size() >= fewestSongs)
            return QString();
        return QStringLiteral("\"%1\" lists %2 song(s); a quiz needs at least %3.")
            .arg(name)
            .arg(result.paths.size())
            .arg(fewestSongs);
    default:
        // Any other outcome uses the reader's own report.
        return result.report();
    }
}

QString sourceProblem(const QString& path) {
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    if (info.isDir()) {
        // Both the entry and its listing must be readable for a folder to pass.
        if (!info.isReadable() || !QDir(path).isReadable())
            return QStringLiteral("The folder \"%1\" cannot be opened. %2").arg(path, chooseOther);
        return QString();
    }
    QStringList paths;
    QStringList names;
    playlist::Result result;
    // The lists are read only to get the outcome and are then dropped.
    loadPlaylist(path, paths, names, &result);
    return playlistProblem(path, result);
}
