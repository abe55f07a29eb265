#include "PlaylistParser.h"

#include <QStringDecoder>

namespace playlist {
namespace {

const QLatin1String header("#EXTM3U");
const QLatin1String extinf("#EXTINF");

bool isPosixFolder(const QString& folder) { return folder.startsWith(QLatin1Char('/')); }

// Characters 0x80 to 0x9F of Windows-1252; the rest of the code page equals Latin-1.
constexpr char16_t windows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *out++ = (value >= 0x80 && value < 0xA0) ? QChar(windows1252High[value - 0x80])
                                                 : QChar(static_cast<char16_t>(value));
    }
    return text;
}

Result failure(Outcome outcome, QString description, int code)
{
    Result result;
    result.outcome = outcome;
    result.description = std::move(description);
    result.code = code;
    return result;
}

// The song's name when the playlist gives none: its file name without extension.
bool nameFromFileName(const QString& line, QString& name)
{
    const qsizetype slash = std::max(line.lastIndexOf(QLatin1Char('\\')), line.lastIndexOf(QLatin1Char('/')));
    const QString fileName = line.mid(slash + 1);
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    name = fileName.left(dot);
    return true;
}

} // namespace

bool Result::reported() const
{
    return outcome != Outcome::Loaded && outcome != Outcome::TooFewLines &&
           outcome != Outcome::NoHeader && outcome != Outcome::Missing;
}

QString Result::report() const { return description + QStringLiteral(" Number: ") + QString::number(code); }

QString folderOf(const QString& playlistPath)
{
    const qsizetype slash = std::max(playlistPath.lastIndexOf(QLatin1Char('\\')),
                                     playlistPath.lastIndexOf(QLatin1Char('/')));
    return playlistPath.left(slash + 1);
}

QString resolvePath(const QString& line, const QString& folder)
{
    const bool rootRelative = line.startsWith(QLatin1Char('\\')) && !line.startsWith(QLatin1String("\\\\"));
    const bool network = line.startsWith(QLatin1String("\\\\"));
    const bool driveLetter = line.size() >= 2 && line.at(1) == QLatin1Char(':');

    if (!isPosixFolder(folder)) {
        if (rootRelative)
            return folder.left(2) + line;
        if (network || driveLetter)
            return line;
        return folder + line;
    }

    QString resolved;
    if (line.startsWith(QLatin1Char('/')))
        resolved = line;
    else if (rootRelative)
        resolved = QLatin1Char('/') + line.mid(1);
    else if (network || driveLetter)
        return line; // cannot play here; ignored like any unplayable song
    else
        resolved = folder + line;
    resolved.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return resolved;
}

QString decode(const QByteArray& bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(view);
    if (!utf8.hasError())
        return text;
    return fromWindows1252(view);
}

Result parse(const QString& text, const QString& folder)
{
    // A line ends at CR LF or at a lone LF; a lone CR is part of the line.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].endsWith(QLatin1Char('\r')))
            lines[i].chop(1);
    }
    if (lines.size() < 4)
        return failure(Outcome::TooFewLines, QString(), 0);
    if (lines.first() != header)
        return failure(Outcome::NoHeader, QString(), 0);

    Result result;
    bool afterExtinf = false;
    QString pendingName;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (line.startsWith(extinf)) {
            const qsizetype comma = line.indexOf(QLatin1Char(','));
            pendingName = comma < 0 ? line : line.mid(comma + 1);
            afterExtinf = true;
            continue;
        }
        QString name;
        if (afterExtinf) {
            name = pendingName;
            afterExtinf = false;
        } else if (line.isEmpty()) {
            continue;
        } else if (!nameFromFileName(line, name)) {
            return failure(Outcome::NameWithoutExtension,
                           QStringLiteral("Line %1 of the playlist (\"%2\") has no #EXTINF name and its file "
                                          "name has no extension, so the song has no name.")
                               .arg(i + 1)
                               .arg(line),
                           5);
        }
        if (result.paths.size() >= maximumEntries)
            return failure(Outcome::TooManySongs,
                           QStringLiteral("The playlist holds more than %1 songs.").arg(maximumEntries), 6);
        result.names.append(name);
        result.paths.append(resolvePath(line, folder));
    }
    if (result.paths.isEmpty())
        return failure(Outcome::NoSongs, QStringLiteral("The playlist lists no songs."), 9);
    return result;
}

} // namespace playlist
