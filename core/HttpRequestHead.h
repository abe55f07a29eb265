#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The head of an HTTP/1.x request (request line and header fields), read from what a client sent
// so far, before anything is buffered beyond a small limit. Only what a phone's page and channel
// need is kept; everything odd is refused rather than guessed at.
namespace http {

// The most a head may take; a longer one is refused (431) without reading further.
constexpr qsizetype maximumHeadBytes = 8 * 1024;
constexpr int maximumHeaderFields = 32;

enum class HeadScan { Incomplete, Complete, TooLarge };

// Whether the bytes received hold a whole head; headLength is set to the bytes it takes, up to
// and including the empty line.
HeadScan scanHead(QByteArrayView received, qsizetype* headLength,
                  qsizetype limit = maximumHeadBytes);

struct RequestHead {
    // A well-formed request line (a token, a path from the root, HTTP/1.0 or 1.1) and well-formed
    // header fields.
    bool valid = false;
    bool tooManyFields = false;
    QByteArray method;
    QByteArray path;
    // HTTP/1.1 without "Connection: close", or 1.0 with "Connection: keep-alive".
    bool keepAlive = false;
    // "Upgrade: websocket" with "Connection: upgrade".
    bool webSocketUpgrade = false;
    // A body follows: a Content-Length above 0, or any Transfer-Encoding.
    bool hasBody = false;
    // The one Host field's value (a request without exactly one is not valid), and the Origin
    // field's, empty when there is none (more than one is not valid).
    QByteArray host;
    QByteArray origin;
};

RequestHead parseRequestHead(QByteArrayView head);

} // namespace http
