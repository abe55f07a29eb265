#include "platform/PhoneServer.h"
#include "tests/support/TestFiles.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// An HTTP/1.1 GET on loopback, answered with the status code (0 when nothing came).
int statusOf(quint16 port, const QByteArray& path, const QByteArray& method = "GET",
             QByteArray* body = nullptr) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return 0;
    socket.write(method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000 && socket.state() == QAbstractSocket::ConnectedState) {
        QTest::qWait(5);
        reply += socket.readAll();
        if (reply.contains("\r\n\r\n") &&
            (reply.startsWith("HTTP/1.1 404") || reply.contains("</html>")))
            break;
    }
    reply += socket.readAll();
    if (body)
        *body = reply.mid(reply.indexOf("\r\n\r\n") + 4);
    return reply.startsWith("HTTP/1.1 ") ? reply.mid(9, 3).toInt() : 0;
}

// A phone's live channel; with a page id, as the page opens it. The seat's fresh tokens are
// kept apart from what the pad is told to show.
struct Phone {
    explicit Phone(const QUrl& url, const QString& padId = {}) {
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& message) {
            if (message.startsWith(QLatin1String(R"({"token":")")))
                token = message.mid(10, 32);
            else
                heard.push_back(message);
        });
        QUrl withPad = url;
        if (!padId.isEmpty())
            withPad.setQuery(QStringLiteral("pad=") + padId);
        socket.open(withPad);
    }
    bool waitOpen() {
        return waitUntil([this] { return socket.state() == QAbstractSocket::ConnectedState; });
    }
    bool waitClosed() {
        return waitUntil([this] { return socket.state() == QAbstractSocket::UnconnectedState; });
    }
    QWebSocket socket;
    std::vector<QString> heard;
    QString token;
};

} // namespace

class PhoneServerTest : public ::testing::Test {
protected:
    void SetUp() override { server.setAddress(QHostAddress::LocalHost); }

    PhoneServer server;
    QSignalSpy presses{&server, &PhoneServer::pressed};
};

TEST_F(PhoneServerTest, ServesTheSeatedPlayersPageAndNothingElse) {
    EXPECT_FALSE(server.isListening()) << "nobody seated, nothing listens";
    const QUrl link = server.seat(2);
    ASSERT_TRUE(server.isListening());
    EXPECT_EQ(link.host(), QStringLiteral("127.0.0.1"));
    const quint16 port = server.port();
    const QByteArray page = link.path().toLatin1();
    QByteArray body;
    EXPECT_EQ(statusOf(port, page, "GET", &body), 200);
    for (const char* name : {"Answer 1", "Answer 2", "Answer 3", "Answer 4"})
        EXPECT_TRUE(body.contains(name)) << name;
    const QByteArray token = page.mid(3);
    const QByteArray wrong = QByteArray(token).replace(0, 1, token.startsWith('0') ? "1" : "0");
    for (const QByteArray& path :
         {QByteArray("/"), QByteArray("/p/"), "/p/" + wrong, "/p/" + token.toUpper(), page + "/",
          page + "/../../etc/passwd", QByteArray("/p/../ws/") + token, "/ws/" + token,
          QByteArray("/phone/pad.html"), QByteArray("/:/phone/pad.html")})
        EXPECT_EQ(statusOf(port, path), 404) << path.toStdString();
    EXPECT_EQ(statusOf(port, page, "POST"), 404);
    // A released seat's link is dead, and the last release stops the server.
    const QUrl other = server.seat(3);
    server.release(2);
    EXPECT_EQ(statusOf(port, page), 404);
    EXPECT_EQ(statusOf(port, other.path().toLatin1()), 200);
    server.release(3);
    EXPECT_FALSE(server.isListening());
    EXPECT_EQ(statusOf(port, other.path().toLatin1()), 0);
}

TEST_F(PhoneServerTest, ATakenPortGivesWayToAFreeOne) {
    QTcpServer squatter;
    // The tests that seat phones hold the port by a resource lock; anything else holding it
    // leaves nothing to show here.
    if (!squatter.listen(QHostAddress::LocalHost, PhoneServer::preferredPort))
        GTEST_SKIP() << "port " << PhoneServer::preferredPort << " is taken by another program";
    const QUrl link = server.seat(1);
    ASSERT_TRUE(server.isListening());
    EXPECT_NE(server.port(), PhoneServer::preferredPort);
    EXPECT_EQ(statusOf(server.port(), link.path().toLatin1()), 200);
}

TEST_F(PhoneServerTest, APhoneHearsItsViewAndItsPressesReachThePlayer) {
    const QUrl link = server.seat(4);
    server.publish(4, R"({"phase":"setup"})");
    Phone phone(channelOf(link));
    ASSERT_TRUE(phone.waitOpen());
    ASSERT_TRUE(waitUntil([&] { return phone.heard.size() == size_t(1); }));
    EXPECT_EQ(phone.heard[0], QStringLiteral(R"({"phase":"setup"})"));
    EXPECT_TRUE(server.isConnected(4));
    phone.socket.sendTextMessage(QStringLiteral(R"({"press":3})"));
    ASSERT_TRUE(waitUntil([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses.at(0).at(0).toInt(), 4);
    EXPECT_EQ(presses.at(0).at(1).toInt(), 3);
    server.publish(4, R"({"phase":"open"})");
    ASSERT_TRUE(waitUntil([&] { return phone.heard.size() == size_t(2); }));
}

TEST_F(PhoneServerTest, WrongTokensBadFramesAndFloodsCloseOnlyTheirOwnChannel) {
    const QUrl link = server.seat(1);
    const QUrl otherLink = server.seat(2);
    Phone good(channelOf(otherLink));
    ASSERT_TRUE(good.waitOpen());

    QUrl wrong = channelOf(link);
    wrong.setPath(QStringLiteral("/ws/0123456789abcdef0123456789abcdef"));
    QUrl elsewhere = channelOf(link);
    elsewhere.setPath(QStringLiteral("/elsewhere"));
    for (const QUrl& url : {wrong, elsewhere}) {
        Phone stranger(url);
        EXPECT_TRUE(stranger.waitClosed()) << url.toString().toStdString();
    }

    const std::vector<std::function<void(QWebSocket&)>> misdeeds = {
        [](QWebSocket& s) { s.sendTextMessage(QStringLiteral("hello")); },
        [](QWebSocket& s) { s.sendTextMessage(QStringLiteral(R"({"press":7})")); },
        [](QWebSocket& s) { s.sendBinaryMessage(QByteArray(R"({"press":1})")); },
        [](QWebSocket& s) { s.sendTextMessage(QString(300, QLatin1Char('x'))); },
        [](QWebSocket& s) { s.sendTextMessage(QString(100000, QLatin1Char('x'))); },
        [](QWebSocket& s) {
            for (int i = 0; i < 50; ++i)
                s.sendTextMessage(QStringLiteral(R"({"press":1})"));
        },
    };
    for (size_t i = 0; i < misdeeds.size(); ++i) {
        ASSERT_TRUE(waitUntil([&] { return !server.isConnected(1); }));
        Phone bad(channelOf(server.link(1)));
        ASSERT_TRUE(bad.waitOpen()) << i;
        ASSERT_TRUE(waitUntil([&] { return server.isConnected(1); })) << i;
        misdeeds[i](bad.socket);
        EXPECT_TRUE(bad.waitClosed()) << "misdeed " << i;
    }
    // The flood got at most its burst through; the others nothing.
    EXPECT_LE(presses.size(), phone::MessageAllowance::burst);
    presses.clear();
    ASSERT_EQ(good.socket.state(), QAbstractSocket::ConnectedState);
    good.socket.sendTextMessage(QStringLiteral(R"({"press":2})"));
    ASSERT_TRUE(waitUntil([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses.at(0).at(0).toInt(), 2);
}

// A seat belongs to its phone. The link that seated it is used up; other phones that come with it
// are told the seat is in use while the player plays on; the page's own new channel takes the old
// one's place; a phone that takes a free seat with the main screen's link is reported once; a used
// link seats nobody. Stop closes everything.
TEST_F(PhoneServerTest, ASeatBelongsToThePhoneThatJoinedWithItsLink) {
    QSignalSpy moved(&server, &PhoneServer::seatMoved);
    const QUrl link = server.seat(5);
    const QString page = QStringLiteral("page-of-pia-0001");
    const QString inUse = QStringLiteral(R"({"phase":"inUse"})");
    const QString linkUsed = QStringLiteral(R"({"phase":"linkUsed"})");
    auto pia = std::make_unique<Phone>(channelOf(link), page);
    ASSERT_TRUE(pia->waitOpen());
    ASSERT_TRUE(waitUntil([&] { return !pia->token.isEmpty(); }));
    EXPECT_NE(QStringLiteral("/p/") + pia->token, link.path());
    EXPECT_EQ(server.link(5).path(), QStringLiteral("/p/") + pia->token);
    // The used link's page still loads, to say why it no longer seats anybody.
    EXPECT_EQ(statusOf(server.port(), link.path().toLatin1()), 200);

    // Guests with the same link, again and again, and one with the seat's token itself but
    // another page: told the seat is in use; none takes it.
    for (int i = 0; i < 6; ++i) {
        Phone guest(channelOf(i < 5 ? link : server.link(5)),
                    i % 2 ? QStringLiteral("guest-page-%1").arg(i) : QString());
        ASSERT_TRUE(guest.waitClosed()) << i;
        ASSERT_EQ(guest.heard.size(), size_t(1)) << i;
        EXPECT_EQ(guest.heard[0], inUse) << i;
        EXPECT_TRUE(guest.token.isEmpty()) << i;
    }
    ASSERT_EQ(pia->socket.state(), QAbstractSocket::ConnectedState);
    pia->socket.sendTextMessage(QStringLiteral(R"({"press":2})"));
    ASSERT_TRUE(waitUntil([&] { return presses.size() == 1; }));

    // Her page reloads while its old channel still seems open: the new one takes its place.
    const QString reloadedToken = pia->token;
    Phone reloaded(channelOf(server.link(5)), page);
    ASSERT_TRUE(reloaded.waitOpen());
    EXPECT_TRUE(pia->waitClosed());
    ASSERT_TRUE(waitUntil([&] { return !reloaded.token.isEmpty(); }));
    reloaded.socket.sendTextMessage(QStringLiteral(R"({"press":3})"));
    ASSERT_TRUE(waitUntil([&] { return presses.size() == 2; }));
    // Its new token lost on the way, the page comes back with the one before: still its own.
    reloaded.socket.abort();
    ASSERT_TRUE(waitUntil([&] { return !server.isConnected(5); }));
    pia = std::make_unique<Phone>(
        channelOf(link.resolved(QUrl(QStringLiteral("/p/") + reloadedToken))), page);
    ASSERT_TRUE(pia->waitOpen());
    ASSERT_TRUE(waitUntil([&] { return server.isConnected(5) && !pia->token.isEmpty(); }));
    EXPECT_EQ(moved.size(), 0) << "the same page all along";

    // Her phone is gone: the main screen's link seats another phone, and that is said once.
    pia->socket.abort();
    ASSERT_TRUE(waitUntil([&] { return !server.isConnected(5); }));
    const QUrl shown = server.link(5);
    Phone other(channelOf(shown), QStringLiteral("another-phone-01"));
    ASSERT_TRUE(other.waitOpen());
    ASSERT_TRUE(waitUntil([&] { return moved.size() == 1; }));
    EXPECT_EQ(moved.at(0).at(0).toInt(), 5);
    // The link that was shown is used: with the seat taken, in use; with it free, used.
    {
        Phone late(channelOf(shown), QStringLiteral("late-page-00001"));
        ASSERT_TRUE(late.waitClosed());
        ASSERT_EQ(late.heard.size(), size_t(1));
        EXPECT_EQ(late.heard[0], inUse);
    }
    other.socket.abort();
    ASSERT_TRUE(waitUntil([&] { return !server.isConnected(5); }));
    {
        Phone late(channelOf(shown), QStringLiteral("late-page-00002"));
        ASSERT_TRUE(late.waitClosed());
        ASSERT_EQ(late.heard.size(), size_t(1));
        EXPECT_EQ(late.heard[0], linkUsed);
    }
    EXPECT_EQ(moved.size(), 1);

    Phone last(channelOf(server.link(5)), page);
    ASSERT_TRUE(last.waitOpen());
    ASSERT_TRUE(waitUntil([&] { return server.isConnected(5); }));
    server.stop();
    EXPECT_TRUE(last.waitClosed());
    EXPECT_FALSE(server.isListening());
    EXPECT_TRUE(server.link(5).isEmpty());
}

TEST_F(PhoneServerTest, RandomFramesNeverPressNorDisturbAnotherPhone) {
    const QUrl link = server.seat(1);
    const QUrl goodLink = server.seat(2);
    Phone good(channelOf(goodLink));
    ASSERT_TRUE(good.waitOpen());
    QRandomGenerator random(1234);
    const QByteArray alphabet = R"({}[]":,0123456789.-+eEpresPRESS truefalsnul \)";
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(waitUntil([&] { return !server.isConnected(1); }));
        Phone noisy(channelOf(server.link(1)));
        ASSERT_TRUE(noisy.waitOpen());
        for (int frame = 0; frame < 3; ++frame) {
            QByteArray bytes(random.bounded(1, 300), '\0');
            for (char& c : bytes)
                c = random.bounded(3) == 0 ? static_cast<char>(random.bounded(256))
                                           : alphabet.at(random.bounded(alphabet.size()));
            if (random.bounded(2) == 0)
                noisy.socket.sendBinaryMessage(bytes);
            else
                noisy.socket.sendTextMessage(QString::fromLatin1(bytes));
        }
        EXPECT_TRUE(noisy.waitClosed()) << "round " << round;
    }
    // The noisy seat may have pressed by chance; the good one never did.
    const auto fromGood =
        std::count_if(presses.begin(), presses.end(),
                      [](const QList<QVariant>& p) { return p.at(0).toInt() != 1; });
    EXPECT_EQ(fromGood, 0);
    presses.clear();
    good.socket.sendTextMessage(QStringLiteral(R"({"press":3})"));
    ASSERT_TRUE(waitUntil([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses.at(0).at(1).toInt(), 3);
}

namespace {

// A raw exchange on loopback: what the server answered, and whether it then closed.
struct Exchange {
    QByteArray reply;
    bool closed = false;
    int status() const { return reply.startsWith("HTTP/1.1 ") ? reply.mid(9, 3).toInt() : 0; }
};

Exchange exchange(QTcpSocket& socket, const QByteArray& request, int waitMs = 3000) {
    Exchange result;
    socket.write(request);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < waitMs && socket.state() == QAbstractSocket::ConnectedState) {
        QTest::qWait(5);
        result.reply += socket.readAll();
        const qsizetype end = result.reply.indexOf("\r\n\r\n");
        if (end >= 0 && (result.reply.contains("Content-Length: 0") ||
                         result.reply.startsWith("HTTP/1.1 101") ||
                         result.reply.endsWith("</html>\n") || result.reply.endsWith("</html>")))
            break;
    }
    result.reply += socket.readAll();
    // An answer that closes is followed by the end of the stream.
    if (socket.state() == QAbstractSocket::ConnectedState)
        socket.waitForDisconnected(result.reply.contains("Connection: close") ? 2000 : 100);
    result.reply += socket.readAll();
    result.closed = socket.state() != QAbstractSocket::ConnectedState;
    return result;
}

bool connectTo(QTcpSocket& socket, quint16 port) {
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(3000);
}

} // namespace

TEST_F(PhoneServerTest, EveryRequestIsAnsweredWholeOddOnesAreClosedAndThePageForbidsFraming) {
    const QUrl link = server.seat(1);
    const QByteArray page = link.path().toLatin1();
    const QByteArray get = "GET " + page + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const QByteArray channel = QByteArray(page).replace("/p/", "/ws/");
    const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: "
                               "dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    const struct {
        const char* label;
        QByteArray request;
        int status;
        bool closes;
    } cases[] = {
        {"keep-alive", get + "\r\n", 200, false},
        {"Connection: close", get + "Connection: close\r\n\r\n", 200, true},
        {"a malformed request line", "BLAH\r\n\r\n", 400, true},
        {"a malformed chunk size", get + "Transfer-Encoding: chunked\r\n\r\nzz\r\n", 413, true},
        {"a body", "POST " + page + " HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello", 413,
         true},
        {"a 64 KiB header", get + "X-Big: " + QByteArray(64 * 1024, 'a') + "\r\n\r\n", 431, true},
        {"too many fields", get + QByteArray("X: 1\r\n").repeated(40) + "\r\n", 431, true},
        {"a wrong path", "GET /nothing HTTP/1.1\r\nHost: x\r\n\r\n", 404, true},
        {"no Host", "GET " + page + " HTTP/1.1\r\n\r\n", 400, true},
        {"two Hosts", get + "Host: evil.example\r\n\r\n", 400, true},
        {"a channel asked for by another site's page",
         "GET " + channel + " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://evil.example\r\n" +
             upgrade,
         403, true},
        {"a channel asked for by the pad's own page",
         "GET " + channel + " HTTP/1.1\r\nHost: 127.0.0.1\r\nOrigin: http://127.0.0.1\r\n" +
             upgrade,
         101, false},
    };
    for (const auto& c : cases) {
        QTcpSocket socket;
        ASSERT_TRUE(connectTo(socket, server.port())) << c.label;
        const Exchange answer = exchange(socket, c.request);
        EXPECT_EQ(answer.status(), c.status) << c.label;
        EXPECT_EQ(answer.closed, c.closes) << c.label;
        if (c.status == 200) {
            EXPECT_TRUE(answer.reply.contains("frame-ancestors 'none'")) << c.label;
            EXPECT_TRUE(answer.reply.contains("X-Frame-Options: DENY")) << c.label;
            EXPECT_TRUE(answer.reply.contains("Answer 4")) << "the whole page";
        }
        if (c.status == 200 && !c.closes) {
            // The same connection serves the next request.
            EXPECT_EQ(exchange(socket, get + "Connection: close\r\n\r\n").status(), 200);
        }
    }
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(PhoneServerTest, ConnectionsPastTheLimitsAreRefusedAtOnceAndSlowHeadsTimeOut) {
    PhoneServer::Limits limits;
    limits.connections.perAddress = 4;
    limits.connections.total = 8;
    limits.timeouts.headMs = 600;
    limits.timeouts.idleMs = 300;
    server.setLimits(limits);
    const QUrl link = server.seat(1);
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 4; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        ASSERT_TRUE(connectTo(*idle.back(), server.port()));
    }
    ASSERT_TRUE(waitUntil([&] { return server.openConnections() == 4; }));
    QElapsedTimer clock;
    clock.start();
    QTcpSocket refused;
    ASSERT_TRUE(connectTo(refused, server.port())) << "the kernel takes it; the server closes it";
    EXPECT_TRUE(
        waitUntil([&] { return refused.state() == QAbstractSocket::UnconnectedState; }, 3000));
    EXPECT_LT(clock.elapsed(), limits.timeouts.headMs) << "refused at once, not queued";
    EXPECT_EQ(server.openConnections(), 4);

    // A slow sender, one byte now and then, is closed when its time is up, as are the idle ones.
    QTimer trickle;
    QObject::connect(&trickle, &QTimer::timeout, [&] { idle[0]->write("G"); });
    trickle.start(50);
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }, 3000));
    for (const auto& socket : idle)
        EXPECT_TRUE(
            waitUntil([&] { return socket->state() == QAbstractSocket::UnconnectedState; }, 1000));
    trickle.stop();
    QTcpSocket phone;
    ASSERT_TRUE(connectTo(phone, server.port()));
    EXPECT_EQ(
        exchange(phone, "GET " + link.path().toLatin1() + " HTTP/1.1\r\nHost: x\r\n\r\n").status(),
        200)
        << "the phone's page loads once the crowd is gone";
    EXPECT_TRUE(waitUntil([&] { return phone.state() == QAbstractSocket::UnconnectedState; }, 2000))
        << "a kept-alive connection left idle is closed";
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
}

namespace {
QStringList phoneLogLines;
void keepPhoneLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "velkora.phones")
        phoneLogLines.append(message);
}
} // namespace

TEST_F(PhoneServerTest, WrongTokensGetAFewAnswersThenSilenceAndOneLogLine) {
    PhoneServer::Limits limits;
    limits.connections.refusalBurst = 3;
    server.setLimits(limits);
    const QUrl link = server.seat(1);
    QLoggingCategory::setFilterRules(QStringLiteral("velkora.phones.info=true"));
    phoneLogLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepPhoneLog);
    const QByteArray wrong = "/ws/0123456789abcdef0123456789abcdef";
    int answered = 0;
    for (int i = 0; i < 30; ++i) {
        QTcpSocket socket;
        ASSERT_TRUE(connectTo(socket, server.port()));
        const QByteArray path = i % 2 ? wrong : QByteArray("/p/0123456789abcdef0123456789abcdef");
        const Exchange answer = exchange(
            socket,
            "GET " + path +
                " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: "
                "13\r\n\r\n");
        EXPECT_TRUE(answer.closed);
        if (answer.status() == 404)
            ++answered;
        else
            EXPECT_EQ(answer.status(), 0) << "refused without an answer";
    }
    EXPECT_EQ(answered, 3);
    // The right token is never refused.
    Phone phone(channelOf(link));
    EXPECT_TRUE(phone.waitOpen());
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());
    const auto refusalLines =
        std::count_if(phoneLogLines.begin(), phoneLogLines.end(),
                      [](const QString& line) { return line.contains(QStringLiteral("refused")); });
    EXPECT_EQ(refusalLines, 1) << phoneLogLines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(server.openConnections(), 0);
}

TEST_F(PhoneServerTest, OutOfDescriptorsTheServerWaitsInsteadOfSpinning) {
    // A limit of the test's own, low enough to run out of quickly; the process's is given back.
    rlimit original{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    struct Restore {
        rlimit limit;
        ~Restore() { ::setrlimit(RLIMIT_NOFILE, &limit); }
    } const restore{original};
    rlimit low = original;
    low.rlim_cur = std::min<rlim_t>(original.rlim_cur, 512);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    QLoggingCategory::setFilterRules(QStringLiteral("velkora.phones.info=true"));
    phoneLogLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepPhoneLog);
    const QUrl link = server.seat(1);
    // Another process asks for the page while this one has no descriptor left.
    QProcess client;
    client.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import socket, sys, time
time.sleep(0.3)
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=20)
s.sendall(b"GET " + sys.argv[2].encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
print(s.recv(12).decode(errors="replace"), flush=True)
)"),
                                                      QString::number(server.port()), link.path()});
    ASSERT_TRUE(client.waitForStarted(5000));
    std::vector<int> hogs;
    for (int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC); fd >= 0;
         fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC))
        hogs.push_back(fd);
    ASSERT_EQ(errno, EMFILE);
    // The phone's connection came while none was left: the server said so.
    const bool exhausted = waitUntil(
        [] { return phoneLogLines.filter(QStringLiteral("out of descriptors")).size() > 0; });
    qInstallMessageHandler(previous);
    EXPECT_TRUE(exhausted) << "the connection never met a process without descriptors";
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    // The connection waits in the kernel; the server must not retry it over and over.
    QTest::qWait(1500);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    for (const int fd : hogs)
        ::close(fd);
    const auto cpuMs = [](const rusage& r) {
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
    };
    EXPECT_LT(cpuMs(after) - cpuMs(before), 600.0) << "a core spun retrying accept";
    // Descriptors free again: the waiting phone is served.
    // The server answers from this thread's event loop: wait with it running.
    ASSERT_TRUE(waitUntil([&] { return client.state() == QProcess::NotRunning; }, 15000))
        << client.readAllStandardError().toStdString();
    EXPECT_EQ(client.readAllStandardOutput().trimmed(), QByteArray("HTTP/1.1 200"))
        << client.readAllStandardError().toStdString();
}

// The choice is made from a description of the interfaces: the addresses below are only data (the
// ordinary ones from the ranges kept for documentation, the link-local ones because they are what
// is tested); nothing is sent to any of them.
TEST(PhoneServerAddress, TheLinkUsesTheAddressPhonesOnTheSameNetworkCanReach) {
    using Interface = lan::Interface;
    const QHostAddress home(QStringLiteral("192.0.2.20"));
    const QHostAddress loopback(QHostAddress::LocalHost);
    const Interface lo{QStringLiteral("lo"), true, true, true, {loopback}};
    const Interface wifi{QStringLiteral("wlp2s0"),
                         true,
                         true,
                         false,
                         {QHostAddress(QStringLiteral("fe80::1")),
                          QHostAddress(QStringLiteral("169.254.3.4")), home}};
    const Interface docker{QStringLiteral("docker0"),
                           true,
                           true,
                           false,
                           {QHostAddress(QStringLiteral("198.51.100.1"))}};
    const Interface vpn{
        QStringLiteral("wg0"), true, true, false, {QHostAddress(QStringLiteral("203.0.113.2"))}};
    Interface down = wifi;
    down.name = QStringLiteral("eth0");
    down.up = false;
    down.addresses = {QHostAddress(QStringLiteral("192.0.2.99"))};
    Interface cable = down;
    cable.up = true;
    cable.running = false;
    const struct {
        const char* label;
        QList<Interface> interfaces;
        QHostAddress expected;
    } cases[] = {
        {"Wi-Fi after the loopback and a container bridge", {lo, docker, wifi}, home},
        {"a VPN and an interface that is down are passed over", {vpn, down, wifi}, home},
        {"a cable with no carrier is passed over", {cable, wifi}, home},
        {"only the loopback: no network at all", {lo}, loopback},
        {"only link-local and virtual addresses", {lo, docker, vpn, down}, loopback},
        {"no interfaces", {}, loopback},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lan::chooseAddress(c.interfaces), c.expected) << c.label;
}

// Strangers from other addresses fill the server with silent connections: a seated phone's page
// loads all the same, its kept-alive connection is never the one to give way, and a client that
// pipelines requests without reading the answers holds one answer in the server, not a hundred.
TEST_F(PhoneServerTest, ACrowdOfStrangersNeverShutsOutASeatedPhone) {
    PhoneServer::Limits limits;
    limits.connections.perAddress = 4;
    limits.connections.total = 8;
    server.setLimits(limits);
    const QUrl link = server.seat(1);
    const QByteArray get = "GET " + link.path().toLatin1() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    std::vector<std::unique_ptr<QTcpSocket>> strangers;
    const auto arrive = [&](const char* address) {
        for (int i = 0; i < 4; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            ASSERT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(address))));
            ASSERT_TRUE(connectTo(*socket, server.port()));
            strangers.push_back(std::move(socket));
        }
    };
    arrive("127.0.0.2");
    arrive("127.0.0.3");
    ASSERT_TRUE(waitUntil([&] { return server.openConnections() == 8; }));

    QTcpSocket phone;
    ASSERT_TRUE(connectTo(phone, server.port()));
    const Exchange first = exchange(phone, get + "\r\n");
    EXPECT_EQ(first.status(), 200) << "the phone is let in";
    EXPECT_FALSE(first.closed);
    arrive("127.0.0.4");
    QTest::qWait(100);
    EXPECT_LE(server.openConnections(), 8);
    EXPECT_EQ(exchange(phone, get + "\r\n").status(), 200) << "its connection was kept";
    const auto stillOpen = std::count_if(strangers.begin(), strangers.end(), [](const auto& s) {
        return s->state() == QAbstractSocket::ConnectedState;
    });
    EXPECT_LE(stillOpen, 7) << "strangers gave way to strangers";

    // Pipelined, and not read (a socket with a small window, as a phone that stops reading):
    // answered one at a time, as the client takes them.
    const int greedy = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(greedy, 0);
    const int window = 4096;
    ::setsockopt(greedy, SOL_SOCKET, SO_RCVBUF, &window, sizeof window);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(server.port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(greedy, reinterpret_cast<const sockaddr*>(&to), sizeof to), 0);
    constexpr int pipelined = 99;
    const QByteArray requests = (get + "\r\n").repeated(pipelined);
    ASSERT_EQ(::write(greedy, requests.constData(), size_t(requests.size())), requests.size());
    QTest::qWait(300);
    EXPECT_LE(server.answerBytesWaiting(), 2 * first.reply.size())
        << "answers are not piled up in the server";
    QByteArray all;
    char buffer[65536];
    ::fcntl(greedy, F_SETFL, O_NONBLOCK);
    EXPECT_TRUE(waitUntil([&] {
        for (ssize_t got; (got = ::read(greedy, buffer, sizeof buffer)) > 0;)
            all.append(buffer, got);
        return all.count("HTTP/1.1 200") == pipelined;
    }));
    ::close(greedy);
}

// A client frame without a mask is refused, as the WebSocket standard requires; it presses
// nothing.
TEST_F(PhoneServerTest, AnUnmaskedFramePressesNothingAndClosesTheChannel) {
    const QUrl link = server.seat(1);
    QTcpSocket raw;
    ASSERT_TRUE(connectTo(raw, server.port()));
    const Exchange shake =
        exchange(raw, "GET " + link.path().toLatin1().replace("/p/", "/ws/") +
                          " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: "
                          "Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                          "Sec-WebSocket-Version: 13\r\n\r\n");
    ASSERT_EQ(shake.status(), 101);
    ASSERT_TRUE(waitUntil([&] { return server.isConnected(1); }));
    const QByteArray press = R"({"press":1})";
    raw.write(QByteArray("\x81") + char(press.size()) + press);
    EXPECT_TRUE(waitUntil([&] { return !server.isConnected(1); }, 3000));
    QTest::qWait(100);
    EXPECT_TRUE(presses.isEmpty());
}
