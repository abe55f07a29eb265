#include "platform/PhoneServer.h"

#include "platform/PadConnection.h"
#include "platform/WaitingConnections.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#include <algorithm>
#include <cerrno>
#include <iterator>

#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(phoneLog, "velkora.phones")

namespace {

// A phone that does not read what it is sent is dropped before its backlog grows large.
constexpr qint64 maximumBacklogBytes = 64 * 1024;
// The page notices a dead channel when it hears nothing for a while; see the page's script.
constexpr int keepAliveMs = 10000;
// Refusals are logged once, then counted for this long.
constexpr int refusalLogMs = 60000;
// Out of descriptors, accepting waits this long unless a connection closes first.
constexpr int acceptRetryMs = 250;
// Accepting is paced: a flood of connections costs the game a bounded share of its thread.
constexpr double acceptsPerMs = 1.0;
constexpr double acceptBurst = 64;
constexpr int acceptPauseMs = 32;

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

// The page's status line and fields, but for Connection.
QByteArray pageHeadOf(const QByteArray& page) {
    return "HTTP/1.1 200 OK\r\n"
           "Content-Type: text/html; charset=utf-8\r\n"
           "Content-Length: " +
           QByteArray::number(page.size()) +
           "\r\n"
           "Cache-Control: no-store\r\n"
           "Referrer-Policy: no-referrer\r\n"
           "X-Content-Type-Options: nosniff\r\n"
           "X-Frame-Options: DENY\r\n"
           "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; "
           "script-src 'unsafe-inline'; connect-src 'self'; frame-ancestors 'none'\r\n";
}

// The token in /p/<token> or /ws/<token>; empty for any other path.
QStringView tokenInPath(QStringView path, QStringView prefix) {
    if (!path.startsWith(prefix))
        return {};
    return path.mid(prefix.size());
}

// The peer's address as text, cheaply: it is looked at for every connection of a flood.
QByteArray addressText(const sockaddr_storage& peer) {
    char text[INET6_ADDRSTRLEN] = {};
    const void* raw =
        peer.ss_family == AF_INET6
            ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr)
            : static_cast<const void*>(&reinterpret_cast<const sockaddr_in&>(peer).sin_addr);
    if (!::inet_ntop(peer.ss_family, raw, text, sizeof text))
        return QByteArrayLiteral("?");
    return QByteArray(text);
}

// The soft limit on open files, as this process has it now.
int openFileLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1 << 20;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, 1 << 20));
}

} // namespace

// The listening socket and every connection on it: admitted within the limits, read by
// PadConnection, handed to the channel server when they ask for a seated player's channel.
class PhoneServer::Listener final : public QObject, public PadConnectionHost {
public:
    Listener(PhoneServer& phones, const Limits& limits)
        : m_phones(phones), m_limits(limits), m_budget(limits.connections), m_pageBody(padPage()),
          m_pageHead(pageHeadOf(m_pageBody)),
          m_channels(QStringLiteral("Velkora"), QWebSocketServer::NonSecureMode),
          m_waiting(limits.timeouts.headMs) {
        m_channels.setHandshakeTimeout(std::chrono::milliseconds(limits.timeouts.headMs));
        m_acceptRetry.setSingleShot(true);
        m_acceptRetry.setInterval(acceptRetryMs);
        connect(&m_acceptRetry, &QTimer::timeout, this, &Listener::resumeAccepting);
        connect(&m_waiting, &WaitingConnections::spoke, this,
                [this](int descriptor, const QByteArray& address, int msLeft) {
                    new PadConnection(descriptor, address, m_limits.timeouts, msLeft, *this, this);
                });
        connect(&m_waiting, &WaitingConnections::timedOut, this, [this](const QByteArray& address) {
            noteRefusal("a connection that sent nothing in time", address);
            connectionClosed(address);
        });
    }
    ~Listener() override {
        m_closingDown = true;
        // Connections go first, while the listener they report to is whole.
        qDeleteAll(findChildren<PadConnection*>(Qt::FindDirectChildrenOnly));
    }

    bool listen(const QHostAddress& where) {
        if (!m_server.listen(where, preferredPort) && !m_server.listen(where, 0)) {
            qCWarning(phoneLog) << "cannot listen on" << where.toString() << m_server.errorString();
            return false;
        }
        // Accepting is ours: Qt's own loop would retry at once, forever, when this process runs
        // out of descriptors.
        m_server.pauseAccepting();
        const int limit = openFileLimit();
        m_descriptorCeiling = std::max(64, limit - m_limits.reservedDescriptors);
        m_accepting =
            std::make_unique<QSocketNotifier>(m_server.socketDescriptor(), QSocketNotifier::Read);
        connect(m_accepting.get(), &QSocketNotifier::activated, this, &Listener::acceptWaiting);
        connect(&m_channels, &QWebSocketServer::newConnection, &m_phones,
                &PhoneServer::acceptChannels);
        return true;
    }
    quint16 port() const { return m_server.serverPort(); }
    QWebSocketServer& channels() { return m_channels; }
    int openConnections() const { return m_budget.open(); }

    PadRoute route(const http::RequestHead& request, const QByteArray& address) override {
        const QString path = QString::fromLatin1(request.path);
        const QStringView prefix = request.webSocketUpgrade ? u"/ws/" : u"/p/";
        const QStringView token = tokenInPath(path, prefix);
        if (request.method == "GET" && !token.isEmpty() && m_phones.playerOfToken(token) != 0)
            return request.webSocketUpgrade ? PadRoute::Channel : PadRoute::Page;
        // Guessing tokens gets a few answers, then silence; neither is logged line by line.
        noteRefusal("a request with a wrong token or path", address);
        return m_budget.mayAnswerRefusal(address, steadyMs()) ? PadRoute::NotFound : PadRoute::Drop;
    }
    const QByteArray& pageHead() const override { return m_pageHead; }
    const QByteArray& pageBody() const override { return m_pageBody; }
    void takeUpgrade(QTcpSocket* socket) override {
        // A channel's messages are small and come in twos (answer taken, then the reveal): without
        // this the second waits for the phone's delayed acknowledgement, some 40 ms.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        socket->setParent(&m_channels);
        m_channels.handleConnection(socket);
    }
    void connectionClosed(const QByteArray& address) override {
        m_budget.release(address);
        // A descriptor came free.
        if (m_outOfDescriptors && !m_closingDown)
            resumeAccepting();
    }
    void noteRefusal(const char* what, const QByteArray& address) override {
        m_phones.noteRefusal(what, address);
    }

private:
    void acceptWaiting() {
        const qint64 now = steadyMs();
        m_acceptAllowance = std::min(
            acceptBurst, m_acceptAllowance + double(now - m_allowanceSince) * acceptsPerMs);
        m_allowanceSince = now;
        // A bounded batch per wake-up, and a bounded rate: the game's own events come in between.
        for (int i = 0; i < 64; ++i) {
            if (m_acceptAllowance < 1) {
                m_outOfDescriptors = false;
                m_accepting->setEnabled(false);
                // Back when a batch's worth has come back: few wake-ups under a flood.
                m_acceptRetry.start(acceptPauseMs);
                return;
            }
            m_acceptAllowance -= 1;
            sockaddr_storage peer{};
            socklen_t size = sizeof peer;
            const int descriptor =
                ::accept4(m_server.socketDescriptor(), reinterpret_cast<sockaddr*>(&peer), &size,
                          SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (descriptor < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    // Never spin: wait until a connection closes, or a while.
                    m_outOfDescriptors = true;
                    m_accepting->setEnabled(false);
                    m_acceptRetry.start();
                    m_phones.noteRefusal("connections: this process is out of descriptors", {});
                }
                return;
            }
            const QByteArray address = addressText(peer);
            // Songs, playlists and joysticks keep the descriptors above the ceiling.
            if (descriptor >= m_descriptorCeiling || !m_budget.admit(address)) {
                ::close(descriptor);
                m_phones.noteRefusal("a connection over the limits", address);
                continue;
            }
            m_waiting.add(descriptor, address);
        }
    }
    void resumeAccepting() {
        m_outOfDescriptors = false;
        m_acceptRetry.stop();
        if (m_accepting)
            m_accepting->setEnabled(true);
    }

    PhoneServer& m_phones;
    Limits m_limits;
    ConnectionBudget m_budget;
    QByteArray m_pageBody;
    QByteArray m_pageHead;
    QTcpServer m_server;
    QWebSocketServer m_channels;
    std::unique_ptr<QSocketNotifier> m_accepting;
    QTimer m_acceptRetry;
    int m_descriptorCeiling = 0;
    bool m_outOfDescriptors = false;
    bool m_closingDown = false;
    double m_acceptAllowance = acceptBurst;
    qint64 m_allowanceSince = 0;
    // Declared last: it goes first, closing what still waits while the budget is whole.
    WaitingConnections m_waiting;
};

PhoneServer::PhoneServer(QObject* parent) : QObject(parent) {
    m_refusalLog.setSingleShot(true);
    m_refusalLog.setInterval(refusalLogMs);
    connect(&m_refusalLog, &QTimer::timeout, this, &PhoneServer::logRefusalCount);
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
    return m_listener != nullptr;
}

void PhoneServer::setLimits(const Limits& limits) {
    m_limits = limits;
}

int PhoneServer::openConnections() const {
    return m_listener ? m_listener->openConnections() : 0;
}

bool PhoneServer::listen() {
    if (m_listener)
        return true;
    auto listener = std::make_unique<Listener>(*this, m_limits);
    const QHostAddress where = address();
    if (!listener->listen(where))
        return false;
    m_port = listener->port();
    m_listener = std::move(listener);
    m_keepAlive.start();
    qCInfo(phoneLog) << "phones answer on" << where.toString() << m_port;
    return true;
}

void PhoneServer::noteRefusal(const char* what, const QByteArray& address) {
    if (m_refusalLog.isActive()) {
        ++m_refusalsUnlogged;
        return;
    }
    qCInfo(phoneLog).noquote() << "refused" << what
                               << (address.isEmpty() ? QString()
                                                     : QStringLiteral("from ") + address)
                               << "(further refusals are counted for a minute)";
    m_refusalLog.start();
}

void PhoneServer::logRefusalCount() {
    if (m_refusalsUnlogged > 0)
        qCInfo(phoneLog) << "refused" << m_refusalsUnlogged << "more requests or connections";
    m_refusalsUnlogged = 0;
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
    if (seat == m_seats.cend() || !m_listener)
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
    if (m_listener) {
        qCInfo(phoneLog) << "phones stop answering";
        m_listener.reset();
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
    while (m_listener && m_listener->channels().hasPendingConnections())
        takeChannel(std::unique_ptr<QWebSocket>(m_listener->channels().nextPendingConnection()));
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
