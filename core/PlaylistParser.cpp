#include "core/PlaylistParser.h"

#include "core/StringBlocks.h"

#include <QDir>
#include <QStringDecoder>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>

namespace playlist {
namespace {

QString joined(QStringView first, QStringView second) {
    QString text;
    text.reserve(first.size() + second.size());
    text.append(first);
    text.append(second);
    return text;
}

// folder + line with every "\" of the line turned into "/", in one pass. The folder is a real
// POSIX path: a backslash in it is part of a name.
QString joinedWithSlashes(QStringView folder, QStringView line) {
    QString text(folder.size() + line.size(), Qt::Uninitialized);
    QChar* out = std::copy(folder.begin(), folder.end(), text.data());
    for (const QChar c : line)
        *out++ = c == QLatin1Char('\\') ? QLatin1Char('/') : c;
    return text;
}

bool isPosixFolder(const QString& folder) {
    return folder.startsWith(QLatin1Char('/'));
}

// Characters 0x80 to 0x9F of Windows-1252; the rest of the code page equals Latin-1.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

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

} // namespace

bool Result::reported() const {
    return outcome != Outcome::Loaded && outcome != Outcome::TooFewLines &&
           outcome != Outcome::NotText && outcome != Outcome::Missing;
}

QString Result::report() const {
    return description + QStringLiteral(" Number: ") + QString::number(code);
}

QString folderOf(const QString& playlistPath) {
    const qsizetype slash = std::max(playlistPath.lastIndexOf(QLatin1Char('\\')),
                                     playlistPath.lastIndexOf(QLatin1Char('/')));
    return playlistPath.left(slash + 1);
}

QString resolvePath(QStringView line, const QString& folder) {
    const bool rootRelative =
        line.startsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1String("\\\\"));
    const bool network = line.startsWith(QLatin1String("\\\\"));
    const bool driveLetter = line.size() >= 2 && line.at(1) == QLatin1Char(':');

    if (!isPosixFolder(folder)) {
        if (rootRelative)
            return joined(QStringView(folder).left(2), line);
        if (network || driveLetter)
            return line.toString();
        return joined(folder, line);
    }

    if (line.startsWith(QLatin1Char('/')))
        return joinedWithSlashes(QStringView(), line);
    if (rootRelative)
        return joinedWithSlashes(u"/", line.sliced(1));
    if (network || driveLetter)
        return line.toString(); // cannot play here; ignored like any unplayable song
    return joinedWithSlashes(folder, line);
}

namespace {

// The first c in bytes from from on, or -1: memchr itself, as a search for it runs once or more
// on every line.
qsizetype find(QByteArrayView bytes, char c, qsizetype from) {
    if (from >= bytes.size())
        return -1;
    const void* found =
        std::memchr(bytes.data() + from, c, static_cast<size_t>(bytes.size() - from));
    return found ? static_cast<const char*>(found) - bytes.data() : -1;
}

// What QByteArray::trimmed() takes away.
bool isBlank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

enum class Encoding { Ascii, Utf8, Windows1252 };

Encoding encodingOf(QByteArrayView bytes) {
    unsigned char highBits = 0;
    for (const char c : bytes) // no early exit: this loop vectorises
        highBits |= static_cast<unsigned char>(c);
    if ((highBits & 0x80) == 0)
        return Encoding::Ascii;
    return bytes.isValidUtf8() ? Encoding::Utf8 : Encoding::Windows1252;
}

QString textOf(QByteArrayView bytes, Encoding encoding) {
    switch (encoding) {
    case Encoding::Ascii:
        return QString::fromLatin1(bytes);
    case Encoding::Utf8: {
        // Keeps a U+FEFF at the start as a character: the one byte order mark a file may
        // have is skipped before, and only there.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                        QStringConverter::Flag::ConvertInitialBom);
        return utf8(bytes);
    }
    case Encoding::Windows1252:
        return fromWindows1252(bytes);
    }
    return QString();
}

// prefix + an ASCII line, every "\" turned into "/" when asked, in one pass.
QString joinedAscii(StringBlocks& blocks, QStringView prefix, QByteArrayView line, bool slashes) {
    return blocks.make(prefix.size() + line.size(), [&](char16_t* out) {
        out =
            std::transform(prefix.begin(), prefix.end(), out, [](QChar c) { return c.unicode(); });
        std::transform(line.begin(), line.end(), out, [slashes](char c) {
            return char16_t(static_cast<unsigned char>(slashes && c == '\\' ? '/' : c));
        });
    });
}

// The same rules as resolvePath, on the file's bytes; lines that are not plain ASCII go through
// resolvePath itself.
QString resolveBytes(QByteArrayView line, const QString& folder, Encoding encoding,
                     StringBlocks& blocks) {
    if (encoding != Encoding::Ascii)
        return resolvePath(textOf(line, encoding), folder);
    const bool network = line.startsWith("\\\\");
    const bool rootRelative = line.startsWith('\\') && !network;
    const bool driveLetter = line.size() >= 2 && line[1] == ':';
    if (!isPosixFolder(folder)) {
        if (rootRelative)
            return joinedAscii(blocks, QStringView(folder).left(2), line, false);
        if (network || driveLetter)
            return QString::fromLatin1(line);
        return joinedAscii(blocks, folder, line, false);
    }
    if (line.startsWith('/'))
        return joinedAscii(blocks, QStringView(), line, true);
    if (rootRelative)
        return joinedAscii(blocks, u"/", line.sliced(1), true);
    if (network || driveLetter)
        return QString::fromLatin1(line);
    return joinedAscii(blocks, folder, line, true);
}

// "\", "/" and "." are single bytes in UTF-8 and Windows-1252 alike, never part of a longer
// character, so the file name can be found on the bytes. Without an extension, the whole name.
QByteArrayView nameBytesFromFileName(QByteArrayView line) {
    const qsizetype slash = std::max(line.lastIndexOf('\\'), line.lastIndexOf('/'));
    const QByteArrayView fileName = line.sliced(slash + 1);
    const qsizetype dot = fileName.lastIndexOf('.');
    return dot > 0 ? fileName.first(dot) : fileName;
}

// A file:// line names a local path: "file:///path" or "file://localhost/path", percent-encoded
// UTF-8. Another host is no local path: the line stays as written and is never played.
bool isFileUri(QByteArrayView line) {
    return line.size() >= 7 && (line[0] == 'f' || line[0] == 'F') &&
           QByteArrayView(line.first(7)).compare("file://", Qt::CaseInsensitive) == 0;
}

} // namespace

QString pathOfFileUri(const QString& uri) {
    QStringView rest = QStringView(uri).sliced(7);
    if (rest.startsWith(QLatin1String("localhost/"), Qt::CaseInsensitive))
        rest = rest.sliced(9);
    if (!rest.startsWith(QLatin1Char('/')))
        return uri;
    return QString::fromUtf8(QByteArray::fromPercentEncoding(rest.toUtf8()));
}

namespace {

// "scheme://" with a scheme of letters, digits, "+", "-" and "." that begins with a letter.
char16_t unit(QChar c) {
    return c.unicode();
}
char16_t unit(char c) {
    return static_cast<unsigned char>(c);
}

template <typename Text> bool startsWithScheme(const Text& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = unit(text[i]);
        if (c == u':')
            return i > 0 && text.size() > i + 2 && unit(text[i + 1]) == u'/' &&
                   unit(text[i + 2]) == u'/';
        const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        const bool other = (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!letter && (i == 0 || !other))
            return false;
    }
    return false;
}

// A path of this computer with "." or ".." segments, cleaned: the same file listed two ways is
// one song.
// A "." or ".." segment in a line as written (either separator): looked for only where the line
// holds a dot, which is mostly just its extension's.
bool hasDotSegment(QByteArrayView line) {
    const auto separator = [](char c) { return c == '/' || c == '\\'; };
    for (qsizetype dot = find(line, '.', 0); dot >= 0; dot = find(line, '.', dot + 1)) {
        if (dot > 0 && !separator(line[dot - 1]))
            continue;
        qsizetype end = dot + 1;
        if (end < line.size() && line[end] == '.')
            ++end;
        if (end == line.size() || separator(line[end]))
            return true;
    }
    return false;
}

QString withoutDotSegments(QString path) {
    return path.startsWith(QLatin1Char('/')) ? QDir::cleanPath(path) : path;
}

} // namespace

bool isWebAddress(QStringView path) {
    return startsWithScheme(path) &&
           !path.startsWith(QLatin1String("file://"), Qt::CaseInsensitive);
}

QString nameOfFile(QStringView path) {
    const QStringView fileName = path.sliced(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot > 0 ? fileName.first(dot) : fileName).toString();
}

QString decode(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    return textOf(view, encodingOf(view));
}

namespace {
Result parseLines(QByteArrayView bytes, const QString& folder);
}

Result parse(const QString& text, const QString& folder) {
    return parseLines(text.toUtf8(), folder);
}

Result parseBytes(QByteArrayView bytes, const QString& folder) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return parseLines(bytes, folder);
}

namespace {

// The line without its leading blanks.
QByteArrayView unindented(QByteArrayView line) {
    qsizetype blanks = 0;
    while (blanks < line.size() && (line[blanks] == ' ' || line[blanks] == '\t'))
        ++blanks;
    return line.sliced(blanks);
}

// What one stretch of the file lists.
struct Entries {
    QStringList paths;
    QStringList names;
    QList<bool> namedByList;
    bool tooMany = false;
};

// Reads the lines that begin in [begin, end) of bytes. The last stretch also reads the empty
// line after a final line break, as a pending "#EXTINF" makes an entry of it.
Entries readLines(QByteArrayView bytes, qsizetype begin, qsizetype end, bool last,
                  const QString& folder, Encoding encoding) {
    Entries result;
    // Names and paths in blocks of their own: names replaced by the songs' tags let theirs go.
    StringBlocks pathBlocks;
    StringBlocks nameBlocks;
    // About one entry per 80 bytes in usual playlists; the lists grow beyond that as needed.
    const qsizetype expected = std::min<qsizetype>((end - begin) / 80 + 16, maximumEntries);
    result.names.reserve(expected);
    result.paths.reserve(expected);
    result.namedByList.reserve(expected);
    qsizetype position = begin;
    auto nextLine = [&]() {
        const qsizetype lineEnd = find(bytes, '\n', position);
        QByteArrayView line =
            lineEnd < 0 ? bytes.sliced(position) : bytes.sliced(position, lineEnd - position);
        if (lineEnd >= 0 && line.endsWith('\r'))
            line.chop(1);
        position = lineEnd < 0 ? bytes.size() + 1 : lineEnd + 1;
        return line;
    };
    bool afterExtinf = false;
    QByteArrayView pendingName;
    while (last ? position <= bytes.size() : position < end) {
        const QByteArrayView line = nextLine();
        const QByteArrayView directive = unindented(line);
        if (directive.startsWith('#')) {
            // "#EXTM3U", "#EXTALB:", "# a comment"...: only "#EXTINF" means something here.
            if (directive.startsWith("#EXTINF")) {
                const qsizetype comma = find(directive, ',', 0);
                pendingName = comma < 0 ? QByteArrayView() : directive.sliced(comma + 1);
                afterExtinf = true;
            }
            continue;
        }
        const bool uri = isFileUri(line);
        const bool address = !uri && startsWithScheme(line);
        const QString uriPath = uri ? pathOfFileUri(textOf(line, encoding)) : QString();
        QByteArrayView name;
        QString fileName;
        bool nameFromText = false;
        bool named = false;
        if (afterExtinf) {
            afterExtinf = false;
            named = std::any_of(pendingName.begin(), pendingName.end(),
                                [](char c) { return !isBlank(c); });
            name = pendingName;
        } else if (line.isEmpty()) {
            continue;
        }
        QString path;
        if (uri)
            path = uriPath;
        else if (address)
            path = textOf(line, encoding); // kept as written, never played
        else
            path = hasDotSegment(line)
                       ? withoutDotSegments(resolveBytes(line, folder, encoding, pathBlocks))
                       : resolveBytes(line, folder, encoding, pathBlocks);
        if (!named) {
            if (uri || address) {
                nameFromText = true;
                fileName = nameOfFile(path);
            } else {
                name = nameBytesFromFileName(line);
            }
        }
        if (result.paths.size() >= maximumEntries) {
            result.tooMany = true;
            return result;
        }
        result.names.append(nameFromText                  ? fileName
                            : encoding == Encoding::Ascii ? nameBlocks.latin1(name)
                                                          : textOf(name, encoding));
        result.namedByList.append(named);
        result.paths.append(std::move(path));
    }
    return result;
}

// A line start after from where reading may begin afresh: an "#EXTINF" line, or a line after a
// path or a blank line. No name is pending there, or a new one replaces it, so the lines before
// cannot change what the lines from there on list. The size of bytes when there is none.
qsizetype freshStartFrom(QByteArrayView bytes, qsizetype from) {
    qsizetype start = bytes.lastIndexOf('\n', from) + 1;
    bool afterPlainLine = false;
    while (start < bytes.size()) {
        const qsizetype lineEnd = bytes.indexOf('\n', start);
        const QByteArrayView line =
            unindented(lineEnd < 0 ? bytes.sliced(start) : bytes.sliced(start, lineEnd - start));
        if (start > from && (afterPlainLine || line.startsWith("#EXTINF")))
            return start;
        if (lineEnd < 0)
            break;
        afterPlainLine = !line.startsWith('#');
        start = lineEnd + 1;
    }
    return bytes.size();
}

// Large lists are read in two halves at once; the strings they make are the cost.
constexpr qsizetype twoHalvesFrom = 256 * 1024;

Result parseLines(QByteArrayView bytes, const QString& folder) {
    // A line ends at CR LF or at a lone LF; a lone CR is part of the line. Lines are looked at
    // in place, in the file's own bytes; only the names and paths kept become strings.
    qsizetype lineBreak = -1;
    for (int seen = 0; seen < 3; ++seen) {
        lineBreak = bytes.indexOf('\n', lineBreak + 1);
        if (lineBreak < 0)
            return failure(Outcome::TooFewLines, QString(), 0);
    }
    // A song, a picture, a document: no playlist, whatever its name says.
    if (bytes.contains('\0'))
        return failure(Outcome::NotText, QString(), 0);
    const Encoding encoding = encodingOf(bytes);

    const qsizetype middle =
        bytes.size() >= twoHalvesFrom ? freshStartFrom(bytes, bytes.size() / 2) : bytes.size();
    Entries first;
    Entries second;
    std::thread secondHalf;
    if (middle < bytes.size()) {
        try {
            secondHalf = std::thread(
                [&] { second = readLines(bytes, middle, bytes.size(), true, folder, encoding); });
        } catch (const std::system_error&) {
            // No thread to be had (a process at its limit): one reading does it all.
        }
    }
    if (secondHalf.joinable()) {
        first = readLines(bytes, 0, middle, false, folder, encoding);
        secondHalf.join();
    } else {
        first = readLines(bytes, 0, bytes.size(), true, folder, encoding);
    }
    if (first.tooMany || second.tooMany ||
        first.paths.size() + second.paths.size() > maximumEntries)
        return failure(Outcome::TooManySongs,
                       QStringLiteral("The playlist holds more than %1 songs.").arg(maximumEntries),
                       6);
    if (first.paths.isEmpty() && second.paths.isEmpty())
        return failure(Outcome::NoSongs, QStringLiteral("The playlist lists no songs."), 9);
    Result result;
    result.paths = std::move(first.paths);
    result.names = std::move(first.names);
    result.namedByList = std::move(first.namedByList);
    result.paths.append(std::move(second.paths));
    result.names.append(std::move(second.names));
    result.namedByList.append(second.namedByList);
    return result;
}

} // namespace

} // namespace playlist
