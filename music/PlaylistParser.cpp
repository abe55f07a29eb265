/*
 * Turns an M3U playlist's text into parallel lists of song names and full paths. decode picks the
 * encoding from the bytes. parse requires three line breaks and the #EXTM3U header, then takes
 * each #EXTINF name for the next line or uses the file name instead. resolvePath anchors each path
 * on the playlist's folder, Windows or POSIX style. Failures come back as a Result holding an
 * Outcome, a message and a number, and reported() tells which outcomes carry a message.
 */
#include "PlaylistParser.h"

#include <QStringView>

#include <algorithm>

namespace playlist {
namespace {

const QLatin1String header("#EXTM3U");
const QLatin1String extinf("#EXTINF");

QString joined(QStringView first, QStringView second) {
    QString text;
    // Reserving the full length first lets both appends share one allocation.
    text.reserve(first.size() + second.size());
    text.append(first);
    text.append(second);
    return text;
}

// first + second with every "\" turned into "/", in one pass.
QString joinedWithSlashes(QStringView first, QStringView second) {
    // The string is sized once and every character written in place: "a\b" plus "c" gives "a/bc".
    QString text(first.size() + second.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (QStringView part : {first, second}) {
        for (const QChar c : part)
            *out++ = c == QLatin1Char('\\') ? QLatin1Char('/') : c;
    }
    return text;
}

// A folder starting with "/" is taken as POSIX, and anything else as Windows style.
bool isPosixFolder(const QString& folder) {
    return folder.startsWith(QLatin1Char('/'));
}

// Characters 0x80 to 0x9F of Windows-1252; the rest of the code page equals Latin-1.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80 to 0x9F are looked up at value minus 0x80; every other byte becomes the code point of
// the same value.
QString fromWindows1252(QByteArrayView bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value < 0xA0) ? QChar(windows1252High[value - 0x80])
                                                 : QChar(static_cast<char16_t>(value));
    }
    return text;
}

Result failure(Outcome outcome, QString description, int code) {
    Result result;
    result.outcome = outcome;
    result.description = std::move(description);
    result.code = code;
    return result;
}

// The song's name when the playlist gives none: its file name without extension.
bool nameFromFileName(QStringView line, QStringView& name) {
    // lastIndexOf gives -1 when there is no separator, so the whole line is the file name.
    // Example: "C:\Music\a.b.mp3" gives "a.b", while "song" gives false.
    const qsizetype slash =
        std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
    const QStringView fileName = line.sliced(slash + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    name = fileName.left(dot);
    return true;
}

} // namespace

bool Result::reported() const {
    // Loaded, TooFewLines, NoHeader and Missing carry no report of their own.
    return outcome != Outcome::Loaded && outcome != Outcome::TooFewLines &&
           outcome != Outcome::NoHeader && outcome != Outcome::Missing;
}

QString Result::report() const {
    // Example: "The playlist lists no songs. Number: 9".
    return description + QStringLiteral(" Number: ") + QString::number(code);
}

QString folderOf(const QString& playlistPath) {
    const qsizetype slash = std::max(playlistPath.lastIndexOf(QLatin1Char('\\')),
                                     playlistPath.lastIndexOf(QLatin1Char('/')));
    // The folder keeps its trailing separator, and a path with no separator gives an empty folder.
    return playlistPath.left(slash + 1);
}

QString resolvePath(QStringView line, const QString& folder) {
    // One leading backslash is root-relative, and two mark a network path.
    const bool rootRelative =
        line.startsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1String("\\\\"));
    const bool network = line.startsWith(QLatin1String("\\\\"));
    const bool driveLetter = line.size() >= 2 && line.at(1) == QLatin1Char(':');

    if (!isPosixFolder(folder)) {
        // Example: "\Music\a.mp3" in folder "D:\Lists\" gives "D:\Music\a.mp3". Drive and network
        // paths stay as they are, and relative paths are appended to the folder.
        if (rootRelative)
            return joined(QStringView(folder).left(2), line);
        if (network || driveLetter)
            return line.toString();
        return joined(folder, line);
    }

    // Example: "sub\a.mp3" in folder "/home/u/" gives "/home/u/sub/a.mp3", and "\Music\a.mp3"
    // gives "/Music/a.mp3".
    if (line.startsWith(QLatin1Char('/')))
        return joinedWithSlashes(QStringView(), line);
    if (rootRelative)
        return joinedWithSlashes(u"/", line.sliced(1));
    if (network || driveLetter)
        return line.toString(); // cannot play here; ignored like any unplayable song
    return joinedWithSlashes(folder, line);
}

QString decode(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    // A UTF-8 byte order mark is dropped before any test.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // Plain ASCII, the usual case, converts fastest as Latin-1.
    const bool ascii =
        std::all_of(view.begin(), view.end(), [](char c) { return (c & 0x80) == 0; });
    if (ascii)
        return QString::fromLatin1(view);
    // Bytes that are not ASCII and not valid UTF-8 are read as Windows-1252.
    if (view.isValidUtf8())
        return QString::fromUtf8(view);
    return fromWindows1252(view);
}

Result parse(const QString& text, const QString& folder) {
    // A line ends at CR LF or at a lone LF; a lone CR is part of the line. Lines are looked at
    // in place; only the names and paths kept become strings of their own.
    const QStringView all(text);
    qsizetype lineBreak = -1;
    // At least three line feeds are needed: header, #EXTINF and path lines with a final line feed
    // give exactly three.
    for (int seen = 0; seen < 3; ++seen) {
        lineBreak = all.indexOf(QLatin1Char('\n'), lineBreak + 1);
        if (lineBreak < 0)
            return failure(Outcome::TooFewLines, QString(), 0);
    }

    qsizetype position = 0;
    auto nextLine = [&]() {
        const qsizetype end = all.indexOf(QLatin1Char('\n'), position);
        QStringView line = end < 0 ? all.sliced(position) : all.sliced(position, end - position);
        if (end >= 0 && line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // At the last line position moves past the end, which ends the loop; text ending in a line
        // feed gives one more empty line, which is skipped.
        position = end < 0 ? all.size() + 1 : end + 1;
        return line;
    };
    // The first line must be exactly the header, after decode has removed any byte order mark.
    if (nextLine() != header)
        return failure(Outcome::NoHeader, QString(), 0);

    Result result;
    // About one entry per 80 characters in usual playlists; the lists grow beyond that as needed.
    const qsizetype expected = std::min<qsizetype>(all.size() / 80 + 16, maximumEntries);
    result.names.reserve(expected);
    result.paths.reserve(expected);
    bool afterExtinf = false;
    QStringView pendingName;
    for (qsizetype number = 2; position <= all.size(); ++number) {
        const QStringView line = nextLine();
        if (!line.isEmpty() && line.front() == QLatin1Char('#') && line.startsWith(extinf)) {
            const qsizetype comma = line.indexOf(QLatin1Char(','));
            // An #EXTINF line without a comma uses the whole line as the name.
            pendingName = comma < 0 ? line : line.sliced(comma + 1);
            afterExtinf = true;
            continue;
        }
        QStringView name;
        // The line after #EXTINF is taken as the path, whatever it holds.
        if (afterExtinf) {
            name = pendingName;
            afterExtinf = false;
        } else if (line.isEmpty()) {
            continue;
        } else if (!nameFromFileName(line, name)) {
            return failure(
                Outcome::NameWithoutExtension,
                QStringLiteral("Line %1 of the playlist (\"%2\") has no #EXTINF name and its file "
                               "name has no extension, so the song has no name.")
                    .arg(number)
                    .arg(line),
                5);
        }
        // The limit is checked before appending, so the song after maximumEntries fails with code
        // 6.
        if (result.paths.size() >= maximumEntries)
            return failure(
                Outcome::TooManySongs,
                QStringLiteral("The playlist holds more than %1 songs.").arg(maximumEntries), 6);
        result.names.append(name.toString());
        result.paths.append(resolvePath(line, folder));
    }
    // A header and comments with no song lines give NoSongs.
    if (result.paths.isEmpty())
        return failure(Outcome::NoSongs, QStringLiteral("The playlist lists no songs."), 9);
    return result;
}

} // namespace playlist
