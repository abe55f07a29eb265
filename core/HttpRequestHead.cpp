/*
 * Decides when a client's bytes hold a whole HTTP/1.x request head, then parses that head
 * strictly. scanHead looks for the blank line only within the size limit, so an oversized head can
 * be refused before parsing. parseRequestHead takes the exact bytes scanHead measured and checks
 * the request line, then each header field. At the first flaw it returns with valid false, so
 * fields it filled earlier may be set, but only valid says whether they count.
 */
#include "core/HttpRequestHead.h"

#include <QList>

namespace http {

namespace {

bool isTokenCharacter(char c) {
    // The punctuation an HTTP token allows beside letters and digits; separators such as ':' or
    // blanks are not in it.
    static constexpr QByteArrayView others = "!#$%&'*+-.^_`|~";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           others.contains(c);
}

bool isToken(QByteArrayView text) {
    // An empty method or field name is refused here.
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (!isTokenCharacter(c))
            return false;
    }
    return true;
}

// Printable ASCII without blanks: what a path and query may hold once percent-encoded.
bool isTarget(QByteArrayView text) {
    // Only a target from the root is taken; "*" or a full URI is refused.
    if (!text.startsWith('/'))
        return false;
    for (const char c : text) {
        // Works whatever the signedness of char: bytes from 0x80 are negative and fail the first
        // test, or are large and fail the second.
        if (c <= ' ' || c >= 0x7f)
            return false;
    }
    return true;
}

bool isFieldValue(QByteArrayView text) {
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Tab is the one control byte allowed; bytes from 0x80 pass.
        if ((u < ' ' && c != '\t') || u == 0x7f)
            return false;
    }
    return true;
}

// Whether a comma-separated field value lists the word, in any letter case.
bool listsWord(QByteArrayView value, QByteArrayView word) {
    // Items are trimmed, so "keep-alive, Upgrade" lists "upgrade".
    for (const QByteArrayView item : QByteArray(value.toByteArray()).split(',')) {
        if (item.trimmed().compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

HeadScan scanHead(QByteArrayView received, qsizetype* headLength, qsizetype limit) {
    // Only a terminator inside the first limit bytes counts, so headLength never exceeds limit:
    // with limit 8192, a terminator at byte 8500 gives TooLarge.
    const qsizetype end = received.first(std::min(received.size(), limit)).indexOf("\r\n\r\n");
    if (end >= 0) {
        *headLength = end + 4;
        return HeadScan::Complete;
    }
    // Fewer bytes than the limit and no terminator yet: wait for more.
    return received.size() >= limit ? HeadScan::TooLarge : HeadScan::Incomplete;
}

RequestHead parseRequestHead(QByteArrayView head) {
    RequestHead request;
    if (!head.endsWith("\r\n\r\n"))
        return request;
    // Dropping the final "\r\n\r\n" leaves the last line without its '\r'; every other line must
    // keep one, so a bare '\n' elsewhere is refused.
    const QList<QByteArray> lines = head.first(head.size() - 4).toByteArray().split('\n');
    for (const QByteArray& line : lines) {
        if (!line.endsWith('\r') && &line != &lines.constLast())
            return request;
    }
    const auto lineAt = [&](qsizetype i) {
        QByteArrayView line = lines.at(i);
        return line.endsWith('\r') ? line.chopped(1) : line;
    };

    // A double space gives an empty part, which fails the count or the token and target checks.
    const QList<QByteArray> parts = lineAt(0).toByteArray().split(' ');
    if (parts.size() != 3 || !isToken(parts[0]) || !isTarget(parts[1]))
        return request;
    bool version11 = false;
    if (parts[2] == "HTTP/1.1")
        version11 = true;
    else if (parts[2] != "HTTP/1.0")
        return request;
    // Every line after the request line is a field; more than 32 sets tooManyFields with valid
    // still false.
    if (lines.size() - 1 > maximumHeaderFields) {
        request.tooManyFields = true;
        return request;
    }

    bool connectionClose = false;
    bool connectionKeepAlive = false;
    bool connectionUpgrade = false;
    bool upgradeWebSocket = false;
    int contentLengths = 0;
    int hosts = 0;
    int origins = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lineAt(i);
        const qsizetype colon = line.indexOf(':');
        // No folded lines, no blank before the colon.
        if (colon <= 0 || !isToken(line.first(colon)))
            return request;
        const QByteArrayView name = line.first(colon);
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (!isFieldValue(value))
            return request;
        if (name.compare("connection", Qt::CaseInsensitive) == 0) {
            // ORed, so several Connection fields add up.
            connectionClose = connectionClose || listsWord(value, "close");
            connectionKeepAlive = connectionKeepAlive || listsWord(value, "keep-alive");
            connectionUpgrade = connectionUpgrade || listsWord(value, "upgrade");
        } else if (name.compare("upgrade", Qt::CaseInsensitive) == 0) {
            upgradeWebSocket = upgradeWebSocket || listsWord(value, "websocket");
        } else if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            // Only digits: a sign, blank or empty value is refused.
            bool number = !value.isEmpty();
            for (const char c : value)
                number = number && c >= '0' && c <= '9';
            // A second Content-Length is refused even when equal to the first.
            if (!number || ++contentLengths > 1)
                return request;
            // "000" means no body; more than 18 digits may not fit toLongLong, so such a length
            // counts as a body whatever it parses to.
            request.hasBody =
                request.hasBody || value.toByteArray().toLongLong() != 0 || value.size() > 18;
        } else if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            request.hasBody = true;
        } else if (name.compare("host", Qt::CaseInsensitive) == 0) {
            if (++hosts > 1)
                return request;
            request.host = value.toByteArray();
        } else if (name.compare("origin", Qt::CaseInsensitive) == 0) {
            if (++origins > 1)
                return request;
            request.origin = value.toByteArray();
        }
    }
    // Which site a request is for must be said, once.
    if (hosts != 1 || request.host.isEmpty())
        return request;
    request.valid = true;
    request.method = parts[0];
    request.path = parts[1];
    // With both "close" and "keep-alive" listed, close wins in either version.
    request.keepAlive = version11 ? !connectionClose : (connectionKeepAlive && !connectionClose);
    request.webSocketUpgrade = upgradeWebSocket && connectionUpgrade;
    return request;
}

} // namespace http
