/*
 * Drives the HTTP request-head code with tables of raw bytes. parseRequestHead either refuses a
 * head or accepts it and reports whether the connection stays open, whether it asks for a
 * WebSocket upgrade and whether a body follows, plus the method, path, Host and Origin. scanHead
 * looks at buffered bytes and says whether a whole head ended within maximumHeadBytes, is still
 * arriving, or has run too long, and gives its length.
 */
#include "core/HttpRequestHead.h"

#include <gtest/gtest.h>

namespace {

// The flags default to false, so refused rows list only name, head and validity.
struct HeadCase {
    const char* name;
    QByteArray head;
    bool valid;
    bool keepAlive = false;
    bool upgrade = false;
    bool body = false;
};

} // namespace

TEST(HttpRequestHeadTest, RequestsAreReadOrRefusedAsTheyAre) {
    // No blank line ends this prefix, so each row can append more fields before its closing CRLF.
    const QByteArray get = "GET /p/abc HTTP/1.1\r\nHost: 127.0.0.1:8765\r\n";
    // HTTP/1.1 stays open unless a Connection token says close, matched in any case within a list;
    // HTTP/1.0 closes unless it asks for keep-alive. An upgrade counts only with Connection:
    // Upgrade, and any length beyond zero, even one too large to fit, or chunking means a body.
    // Repeated Host, Origin or Content-Length is refused even when the values agree.
    const HeadCase cases[] = {
        {"plain 1.1 keeps alive", get + "\r\n", true, true},
        {"Connection: close", get + "Connection: close\r\n\r\n", true, false},
        {"close in a list, any case", get + "connection: Keep-Alive, CLOSE\r\n\r\n", true, false},
        {"1.0 closes", "GET /p/abc HTTP/1.0\r\nHost: x\r\n\r\n", true, false},
        {"1.0 asking to keep alive", "GET / HTTP/1.0\r\nHost: x\r\nConnection: keep-alive\r\n\r\n",
         true, true},
        {"no Host", "GET /p/abc HTTP/1.1\r\n\r\n", false},
        {"an empty Host", "GET /p/abc HTTP/1.1\r\nHost: \r\n\r\n", false},
        {"two Hosts", get + "Host: evil.example\r\n\r\n", false},
        {"two Origins", get + "Origin: http://a\r\nOrigin: http://b\r\n\r\n", false},
        {"a channel", get + "Upgrade: websocket\r\nConnection: Upgrade\r\n\r\n", true, true, true},
        {"upgrade without Connection: upgrade", get + "Upgrade: websocket\r\n\r\n", true, true,
         false},
        {"Content-Length 0 is no body", get + "Content-Length: 0\r\n\r\n", true, true},
        {"a body", get + "Content-Length: 5\r\n\r\n", true, true, false, true},
        {"chunks", get + "Transfer-Encoding: chunked\r\n\r\n", true, true, false, true},
        {"a huge length", get + "Content-Length: 99999999999999999999999\r\n\r\n", true, true,
         false, true},
        {"two lengths", get + "Content-Length: 0\r\nContent-Length: 0\r\n\r\n", false},
        {"a length that is no number", get + "Content-Length: -1\r\n\r\n", false},
        {"nonsense", "BLAH\r\n\r\n", false},
        {"no version", "GET /p/abc\r\n\r\n", false},
        {"HTTP/2 spoken as text", "GET / HTTP/2.0\r\n\r\n", false},
        {"a target not from the root", "GET http://x/ HTTP/1.1\r\n\r\n", false},
        {"blanks in the target", "GET /a b HTTP/1.1\r\n\r\n", false},
        {"a folded field", get + "X: a\r\n b\r\n\r\n", false},
        {"a blank before the colon", get + "Host : x\r\n\r\n", false},
        {"a field without colon", get + "Host\r\n\r\n", false},
        {"a bare line feed", "GET / HTTP/1.1\nHost: x\r\n\r\n", false},
        {"a control character in a value", get + "X: a\x01z\r\n\r\n", false},
        {"a method that is no token", "G(T / HTTP/1.1\r\n\r\n", false},
    };
    for (const HeadCase& c : cases) {
        const http::RequestHead request = http::parseRequestHead(c.head);
        EXPECT_EQ(request.valid, c.valid) << c.name;
        // The flags of a refused head are not checked.
        if (!c.valid)
            continue;
        EXPECT_EQ(request.keepAlive, c.keepAlive) << c.name;
        EXPECT_EQ(request.webSocketUpgrade, c.upgrade) << c.name;
        EXPECT_EQ(request.hasBody, c.body) << c.name;
    }
    const http::RequestHead page = http::parseRequestHead(get + "\r\n");
    EXPECT_EQ(page.method, "GET");
    EXPECT_EQ(page.path, "/p/abc");
    EXPECT_EQ(page.host, "127.0.0.1:8765");
    EXPECT_TRUE(page.origin.isEmpty());
    // The field name is matched without regard to case.
    EXPECT_EQ(http::parseRequestHead(get + "origin: http://127.0.0.1:8765\r\n\r\n").origin,
              "http://127.0.0.1:8765");
}

TEST(HttpRequestHeadTest, AHeadIsWholeTooLargeOrStillComing) {
    qsizetype length = -1;
    EXPECT_EQ(http::scanHead("GET / HTTP/1.1\r\nHost: x\r\n", &length), http::HeadScan::Incomplete);
    const QByteArray whole = "GET / HTTP/1.1\r\n\r\n";
    EXPECT_EQ(http::scanHead(whole + "GET /next", &length), http::HeadScan::Complete);
    // The length covers the head through its blank line and stops before the pipelined bytes.
    EXPECT_EQ(length, whole.size()) << "a pipelined request after it stays unread";
    // No end is present, yet the result is TooLarge rather than Incomplete once the bytes exceed
    // the limit.
    const QByteArray endless = "GET / HTTP/1.1\r\nX: " + QByteArray(http::maximumHeadBytes, 'a');
    EXPECT_EQ(http::scanHead(endless, &length), http::HeadScan::TooLarge);
    // The end just past the limit does not count.
    QByteArray late = QByteArray(http::maximumHeadBytes - 2, 'a') + "\r\n\r\n";
    EXPECT_EQ(http::scanHead(late, &length), http::HeadScan::TooLarge);

    // Host plus maximumHeaderFields − 1 extra fields makes exactly the limit, which is accepted;
    // one more sets tooManyFields.
    QByteArray fields = "GET / HTTP/1.1\r\nHost: x\r\n";
    for (int i = 1; i < http::maximumHeaderFields; ++i)
        fields += "X-" + QByteArray::number(i) + ": 1\r\n";
    EXPECT_TRUE(http::parseRequestHead(fields + "\r\n").valid);
    const http::RequestHead tooMany = http::parseRequestHead(fields + "X-last: 1\r\n\r\n");
    EXPECT_FALSE(tooMany.valid);
    EXPECT_TRUE(tooMany.tooManyFields);
}
