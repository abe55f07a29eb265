/*
 * Recognises PLS and XSPF playlists by their content and parses them into a playlist::Result of
 * paths, shown names and whether each name came from the list. Both parsers drop a leading byte
 * order mark and resolve each entry against the playlist's folder. They pass what they collected
 * through finished, which refuses an empty list or one longer than maximumEntries. An XSPF with
 * the wrong root, or an error before any track, is refused before finished is reached.
 */
#include "core/OtherPlaylists.h"

#include <QMap>
#include <QUrl>
#include <QXmlStreamReader>

namespace playlist {

namespace {

Result refusal(Outcome outcome, const QString& description, int code) {
    Result result;
    result.outcome = outcome;
    result.description = description;
    result.code = code;
    return result;
}

QByteArrayView withoutByteOrderMark(QByteArrayView bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

// A location as written in the playlist: a file:// address (any letter case, "localhost" or no
// host) is a local path; another scheme or host is kept as written, and never played.
QString resolveLocation(const QString& location, const QString& folder) {
    // This is checked before the colon rule, because "file" would otherwise count as a scheme and
    // the address would be kept as written.
    if (location.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
        return pathOfFileUri(location);
    const qsizetype colon = location.indexOf(QLatin1Char(':'));
    if (colon > 1 && !location.left(colon).contains(QLatin1Char('/')))
        return location; // http:, https:, smb: and the like
    return resolvePath(location, folder);
}

Result finished(Result result) {
    if (result.paths.isEmpty())
        return refusal(Outcome::NoSongs, QStringLiteral("The playlist lists no songs."), 9);
    // Each parser keeps at most one entry past maximumEntries, which is enough to land here.
    if (result.paths.size() > maximumEntries)
        return refusal(Outcome::TooManySongs,
                       QStringLiteral("The playlist holds more than %1 songs.").arg(maximumEntries),
                       6);
    return result;
}

} // namespace

bool looksLikePls(QByteArrayView bytes) {
    const QByteArrayView text = withoutByteOrderMark(bytes).trimmed();
    // Only the first ten bytes after trimming are compared, so leading blank lines and any letter
    // case pass. A shorter text never matches.
    return text.first(std::min<qsizetype>(text.size(), 10))
               .compare("[playlist]", Qt::CaseInsensitive) == 0;
}

bool looksLikeXspf(QByteArrayView bytes) {
    const QByteArrayView text = withoutByteOrderMark(bytes);
    // At most 4096 bytes reach the reader, so a root tag beyond them, or an XML error before it,
    // gives false.
    QXmlStreamReader xml(text.first(std::min<qsizetype>(text.size(), 4096)).toByteArray());
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement)
            return xml.name() == QLatin1String("playlist");
    }
    return false;
}

Result parsePls(QByteArrayView bytes, const QString& folder) {
    const QString text = decode(withoutByteOrderMark(bytes).toByteArray());
    QMap<int, QString> files;
    QMap<int, QString> titles;
    // Trimming each line also drops the '\r' of CRLF files. Lines without '=', such as
    // "[playlist]", are skipped.
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QStringView key = line.first(equals).trimmed();
        const QString value = line.sliced(equals + 1).trimmed().toString();
        for (const auto& [prefix, entries] :
             {std::pair{QLatin1String("file"), &files}, {QLatin1String("title"), &titles}}) {
            if (!key.startsWith(prefix, Qt::CaseInsensitive))
                continue;
            bool number = false;
            // "File12" gives entry 12. A key whose rest is no number, or one like
            // "NumberOfEntries" that matches neither prefix, adds nothing.
            const int n = key.sliced(prefix.size()).toInt(&number);
            // Numbers beyond what any list may hold are no entries.
            if (number && n > 0 && n <= maximumEntries + 1 && !value.isEmpty())
                entries->insert(n, value);
        }
    }
    Result result;
    // QMap iterates by number, so songs follow their File numbers rather than line order and gaps
    // close up. A number given twice keeps its later line, and a Title without a matching File is
    // never used.
    for (auto file = files.cbegin(); file != files.cend(); ++file) {
        const QString path = resolveLocation(file.value(), folder);
        const QString title = titles.value(file.key());
        result.paths.append(path);
        result.names.append(title.isEmpty() ? nameOfFile(path) : title);
        result.namedByList.append(!title.isEmpty());
    }
    return finished(std::move(result));
}

Result parseXspf(QByteArrayView bytes, const QString& folder) {
    QXmlStreamReader xml(withoutByteOrderMark(bytes).toByteArray());
    Result result;
    QString location;
    QString title;
    QString creator;
    bool inTrack = false;
    bool sawPlaylist = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView name = xml.name();
            // The first element decides: any root other than playlist stops reading and is refused
            // below.
            if (!sawPlaylist) {
                if (name != QLatin1String("playlist"))
                    break;
                sawPlaylist = true;
            } else if (name == QLatin1String("track")) {
                inTrack = true;
                location.clear();
                title.clear();
                creator.clear();
            } else if (inTrack && name == QLatin1String("location") && location.isEmpty()) {
                location = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (inTrack && name == QLatin1String("title")) {
                title = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (inTrack && name == QLatin1String("creator")) {
                creator = xml.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            }
        } else if (token == QXmlStreamReader::EndElement && inTrack &&
                   xml.name() == QLatin1String("track")) {
            inTrack = false;
            if (location.isEmpty())
                continue;
            // Reading stops once maximumEntries + 1 tracks are kept. Below, a location without ':'
            // is percent-decoded first, so "My%20Song.mp3" becomes "My Song.mp3".
            if (result.paths.size() > maximumEntries)
                break;
            // Locations are URIs: relative ones are percent-encoded too.
            const QString path =
                location.contains(QLatin1Char(':'))
                    ? resolveLocation(location, folder)
                    : resolvePath(QUrl::fromPercentEncoding(location.toUtf8()), folder);
            result.paths.append(path);
            if (!title.isEmpty() && !creator.isEmpty())
                result.names.append(creator + QStringLiteral(" \u2013 ") + title);
            else if (!title.isEmpty())
                result.names.append(title);
            else
                result.names.append(nameOfFile(path));
            result.namedByList.append(!title.isEmpty());
        }
    }
    // Tracks read before an XML error are kept. The refusal reports the reader's line number.
    if (!sawPlaylist || (xml.hasError() && result.paths.isEmpty()))
        return refusal(Outcome::Unreadable,
                       QStringLiteral("The XSPF playlist cannot be read: %1 (line %2).")
                           .arg(sawPlaylist ? xml.errorString()
                                            : QStringLiteral("its root element is not <playlist>"))
                           .arg(xml.lineNumber()),
                       58);
    return finished(std::move(result));
}

} // namespace playlist
