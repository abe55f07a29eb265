#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

// Reading of extended M3U playlists: the song paths and the names shown as answers.
namespace playlist {

enum class Outcome {
    Loaded,
    // Refused without a message: the file is too short, or no text at all (a song, a picture).
    TooFewLines,
    NotText,
    // Failures reported to the user: description, " Number: ", code.
    Unreadable,
    NoSongs,
    TooManySongs,
    Missing,
};

struct Result {
    Outcome outcome = Outcome::Loaded;
    QStringList paths;
    QStringList names;
    // Per song: the playlist named it (#EXTINF, a title); otherwise its name is the file's, and
    // the song's tags may give a better one.
    QList<bool> namedByList;
    QString description; // for reported failures
    int code = 0;        // for reported failures

    bool ok() const { return outcome == Outcome::Loaded; }
    bool reported() const;
    // "description Number: code"
    QString report() const;
};

constexpr int maximumEntries = 32767;

// The playlist's folder: everything up to and including its last "\" or "/".
QString folderOf(const QString& playlistPath);

// Resolves one path line against the playlist folder.
QString resolvePath(QStringView line, const QString& folder);

// A file:// address (it must begin so, in any letter case: "file:///path" or
// "file://localhost/path", percent-encoded UTF-8) as the local path it names; another host's
// address as it is written, never played.
QString pathOfFileUri(const QString& uri);

// A web address ("http://...", any scheme but file://): never a local file.
bool isWebAddress(QStringView path);

// The name a path's file name gives a song: without its extension, or whole when it has none.
QString nameOfFile(QStringView path);

// Turns the file's bytes into text: a UTF-8 byte order mark is skipped; valid UTF-8 is read as
// such, anything else as Windows-1252.
QString decode(const QByteArray& bytes);

// Parses a playlist file's bytes (UTF-8 with or without byte order mark, else Windows-1252),
// with the folder that relative paths belong to. The "#EXTM3U" header is not needed: a plain
// list of paths is a playlist too. Lines beginning with "#" (after blanks) are comments, but
// for "#EXTINF", whose text after the first comma names the next song; "." and ".." are resolved
// in the paths of this computer.
Result parseBytes(QByteArrayView bytes, const QString& folder);

// The same for text already decoded.
Result parse(const QString& text, const QString& folder);

} // namespace playlist
