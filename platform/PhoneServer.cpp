#include "platform/PhoneServer.h"

#include <QAbstractHttpServer>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QWebSocket>

#include <algorithm>
#include <iterator>

Q_LOGGING_CATEGORY(phoneLog, "velkora.phones")

namespace {

// A phone that does not read what it is sent is dropped before its backlog grows large.
constexpr qint64 maximumBacklogBytes = 64 * 1024;
// The page notices a dead channel when it hears nothing for a while; see the page's script.
constexpr int keepAliveMs = 10000;

qint64 steadyMs() {
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

QByteArray padPage() {
    QFile page(QStringLiteral(":/phone/pad.html"));
    if (!page.open(QIODevice::ReadOnly))
        return {};
    return page.readAll();
}

// The token in /p/<token> or /ws/<token>; empty for any other path.
QStringView tokenInPath(QStringView path, QStringView prefix) {
    if (!path.startsWith(prefix))
        return {};
    return path.mid(prefix.size());
}

} // namespace

// Answers the page of a seated player's token and 404 for everything else.
class PadHttpServer final : public QAbstractHttpServer {
public:
    explicit PadHttpServer(PhoneServer& phones) : m_phones(phones), m_page(padPage()) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        const QString path = request.url().path();
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0) {
            // Taking the upgrade means writing nothing: the channel server answers it. An
            // unknown token gets the 404 and the connection closes.
            const QStringView channelToken = tokenInPath(path, u"/ws/");
            return !channelToken.isEmpty() && m_phones.playerOfToken(channelToken) != 0;
        }
        const QStringView token = tokenInPath(path, u"/p/");
        if (request.method() != QHttpServerRequest::Method::Get || token.isEmpty() ||
            m_phones.playerOfToken(token) == 0)
            return false;
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.write(m_page, {{"Content-Type", "text/html; charset=utf-8"},
                                 {"Cache-Control", "no-store"},
                                 {"Referrer-Policy", "no-referrer"},
                                 {"X-Content-Type-Options", "nosniff"},
                                 {"Content-Security-Policy",
                                  "default-src 'none'; style-src 'unsafe-inline'; "
                                  "script-src 'unsafe-inline'; connect-src 'self'"}});
        return true;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        makeResponder(request, socket).write(QHttpServerResponder::StatusCode::NotFound);
    }

private:
    PhoneServer& m_phones;
    QByteArray m_page;
};

PhoneServer::PhoneServer(QObject* parent) : QObject(parent) {
    m_keepAlive.setInterval(keepAliveMs);
    connect(&m_keepAlive, &QTimer::timeout, this, &PhoneServer::keepAlive);
}

PhoneServer::~PhoneServer() {
    stop();
}

void PhoneServer::setAddress(const QHostAddress& address) {
    m_address = address;
}

QHostAddress PhoneServer::address() const {
    if (!m_address.isNull())
        return m_address;
    return m_interfaces ? chooseLanAddress(m_interfaces()) : lanAddress();
}

void PhoneServer::setInterfaceLister(std::function<QList<Interface>()> lister) {
    m_interfaces = std::move(lister);
}

bool PhoneServer::reachesOnlyThisComputer() const {
    return m_address.isNull() && address().isLoopback();
}

QHostAddress PhoneServer::lanAddress() {
    return chooseLanAddress(machineInterfaces());
}

QList<PhoneServer::Interface> PhoneServer::machineInterfaces() {
    QList<Interface> interfaces;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        Interface seen{interface.name(),
                       bool(flags & QNetworkInterface::IsUp),
                       bool(flags & QNetworkInterface::IsRunning),
                       bool(flags & QNetworkInterface::IsLoopBack),
                       {}};
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            seen.addresses.append(entry.ip());
        interfaces.append(seen);
    }
    return interfaces;
}

QHostAddress PhoneServer::chooseLanAddress(const QList<Interface>& interfaces) {
    // The address the phones on the same Wi-Fi can reach.
    static const char* const virtualPrefixes[] = {"docker",  "veth", "virbr", "br-", "vmnet",
                                                  "vboxnet", "tun",  "tap",   "wg",  "zt"};
    for (const Interface& interface : interfaces) {
        if (!interface.up || !interface.running || interface.loopback)
            continue;
        if (std::any_of(std::begin(virtualPrefixes), std::end(virtualPrefixes),
                        [&](const char* prefix) {
                            return interface.name.startsWith(QLatin1String(prefix));
                        }))
            continue;
        for (const QHostAddress& ip : interface.addresses) {
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback() &&
                !ip.isLinkLocal())
                return ip;
        }
    }
    return QHostAddress(QHostAddress::LocalHost);
}

bool PhoneServer::isListening() const {
    return m_http != nullptr;
}

bool PhoneServer::listen() {
    if (m_http)
        return true;
    auto http = std::make_unique<PadHttpServer>(*this);
    auto* tcp = new QTcpServer(http.get());
    const QHostAddress where = address();
    if (!tcp->listen(where, preferredPort) && !tcp->listen(where, 0)) {
        qCWarning(phoneLog) << "cannot listen on" << where.toString() << tcp->errorString();
        return false;
    }
    http->bind(tcp);
    connect(http.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            &PhoneServer::acceptChannels);
    m_port = tcp->serverPort();
    m_http = std::move(http);
    m_keepAlive.start();
    qCInfo(phoneLog) << "phones answer on" << where.toString() << m_port;
    return true;
}

QUrl PhoneServer::seat(int player) {
    // A player seated again gets a new token; the old one's phone is let go.
    release(player);
    if (!listen())
        return {};
    Seat seat;
    seat.token = phone::newToken();
    m_seats.insert(player, seat);
    return link(player);
}

QUrl PhoneServer::link(int player) const {
    const auto seat = m_seats.constFind(player);
    if (seat == m_seats.cend() || !m_http)
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address().toString());
    url.setPort(m_port);
    url.setPath(QStringLiteral("/p/") + seat->token);
    return url;
}

bool PhoneServer::isSeated(int player) const {
    return m_seats.contains(player);
}

bool PhoneServer::isConnected(int player) const {
    const auto seat = m_seats.constFind(player);
    return seat != m_seats.cend() && seat->socket != nullptr;
}

void PhoneServer::release(int player) {
    const auto seat = m_seats.find(player);
    if (seat == m_seats.end())
        return;
    QWebSocket* socket = seat->socket;
    m_seats.erase(seat);
    if (socket)
        dropChannel(socket);
    if (m_seats.isEmpty())
        stop();
}

void PhoneServer::stop() {
    const QList<int> players = m_seats.keys();
    for (const int player : players) {
        if (QWebSocket* socket = m_seats.value(player).socket)
            dropChannel(socket);
    }
    m_seats.clear();
    m_keepAlive.stop();
    if (m_http) {
        qCInfo(phoneLog) << "phones stop answering";
        m_http.reset();
    }
    m_port = 0;
}

int PhoneServer::playerOfToken(QStringView token) const {
    if (!phone::isTokenShaped(token))
        return 0;
    for (auto seat = m_seats.cbegin(); seat != m_seats.cend(); ++seat) {
        if (phone::sameToken(seat->token, token))
            return seat.key();
    }
    return 0;
}

void PhoneServer::acceptChannels() {
    while (m_http && m_http->hasPendingWebSocketConnections())
        takeChannel(m_http->nextPendingWebSocketConnection());
}

void PhoneServer::takeChannel(std::unique_ptr<QWebSocket> channel) {
    if (!channel)
        return;
    QWebSocket* socket = channel.release();
    socket->setParent(this);
    // Frames and messages beyond the limit are refused before they are buffered.
    socket->setMaxAllowedIncomingFrameSize(phone::maximumMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(phone::maximumMessageBytes);
    const int player = playerOfToken(tokenInPath(socket->requestUrl().path(), u"/ws/"));
    if (player == 0) {
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        socket->deleteLater();
        return;
    }
    Seat& seat = m_seats[player];
    // One phone per seat: the newest takes it over.
    if (QWebSocket* previous = seat.socket) {
        seat.socket = nullptr;
        dropChannel(previous);
    }
    seat.socket = socket;
    seat.allowance = phone::MessageAllowance{};
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& message) { messageArrived(socket, message); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket] { dropChannel(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropChannel(socket); });
    if (!seat.lastMessage.isEmpty())
        socket->sendTextMessage(QString::fromUtf8(seat.lastMessage));
    emit connectionChanged(player, true);
}

void PhoneServer::dropChannel(QWebSocket* socket) {
    for (auto seat = m_seats.begin(); seat != m_seats.end(); ++seat) {
        if (seat->socket == socket) {
            seat->socket = nullptr;
            emit connectionChanged(seat.key(), false);
            break;
        }
    }
    socket->disconnect(this);
    if (socket->state() == QAbstractSocket::UnconnectedState) {
        socket->deleteLater();
        return;
    }
    // What was sent last (the final score) leaves before the closing handshake; the socket goes
    // when the phone has answered it, or after a grace period.
    socket->close();
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(2000, socket, &QObject::deleteLater);
}

void PhoneServer::messageArrived(QWebSocket* socket, const QString& message) {
    const auto seat = std::find_if(m_seats.begin(), m_seats.end(),
                                   [socket](const Seat& s) { return s.socket == socket; });
    if (seat == m_seats.end())
        return;
    const int answer = phone::parsePress(message.toUtf8());
    if (answer == 0 || !seat->allowance.take(steadyMs())) {
        qCDebug(phoneLog) << "player" << seat.key() << "sent something else than a press; closed";
        dropChannel(socket);
        return;
    }
    emit pressed(seat.key(), answer);
}

void PhoneServer::publish(int player, const QByteArray& message) {
    const auto seat = m_seats.find(player);
    if (seat == m_seats.end())
        return;
    seat->lastMessage = message;
    QWebSocket* socket = seat->socket;
    if (!socket)
        return;
    if (socket->bytesToWrite() > maximumBacklogBytes) {
        dropChannel(socket);
        return;
    }
    socket->sendTextMessage(QString::fromUtf8(message));
}

void PhoneServer::keepAlive() {
    for (auto seat = m_seats.begin(); seat != m_seats.end(); ++seat) {
        if (seat->socket && !seat->lastMessage.isEmpty())
            publish(seat.key(), seat->lastMessage);
    }
}
