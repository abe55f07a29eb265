/*
 * Runs the phone side of the game. A PhoneListener is made by listen() and destroyed by stop();
 * seats are keyed by player number, each with a token, the phone's pad id, its live channel, the
 * tokens it used before and the last message sent. An optional lobby has its own token, where
 * pages wait to join. Channels from the listener reach takeChannel, which routes them by the token
 * in their path: the lobby token to the lobby, a seat's current or remembered token to that seat,
 * anything else closed. Each accepted seat channel gets a fresh token, so a link admits one phone.
 * The server stops when no seat remains and no lobby is open.
 */
#include "platform/PhoneServer.h"

#include "platform/SteadyClock.h"

#include <QLoggingCategory>
#include <QUrlQuery>
#include <QWebSocket>

#include <algorithm>

Q_LOGGING_CATEGORY(phoneLog, "velkora.phones")

namespace {

// A phone that does not read what it is sent is dropped before its backlog grows large.
constexpr qint64 maximumBacklogBytes = 64 * 1024;
// The page notices a dead channel when it hears nothing for a while; see the page's script.
constexpr int keepAliveMs = 10000;
// The tokens a seat remembers having had; older ones are simply unknown.
constexpr int usedTokensKept = 8;
// Pages choosing a name in the lobby; past this, the one that has waited longest goes.
constexpr int lobbyPagesKept = 48;

} // namespace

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

// A set address wins; otherwise one is chosen afresh on each call from the injected interface
// lister, or the machine's interfaces when none is set.
QHostAddress PhoneServer::address() const {
    if (!m_address.isNull())
        return m_address;
    return lan::chooseAddress(m_interfaces ? m_interfaces() : lan::machineInterfaces());
}

void PhoneServer::setInterfaceLister(std::function<QList<lan::Interface>()> lister) {
    m_interfaces = std::move(lister);
}

bool PhoneServer::reachesOnlyThisComputer() const {
    // True only when no address was set and the chosen one is loopback; a loopback address set on
    // purpose does not count.
    return m_address.isNull() && address().isLoopback();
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

qint64 PhoneServer::answerBytesWaiting() const {
    return m_listener ? m_listener->answerBytesWaiting() : 0;
}

// Does nothing when already listening. The listener is kept only after it listens, so a failure
// leaves isListening() false and the port 0.
bool PhoneServer::listen() {
    if (m_listener)
        return true;
    // The listener asks through this check whether a path's token names a seat: a current seat
    // token, a remembered used one, or the lobby's while it is open.
    auto listener = std::make_unique<PhoneListener>(m_limits, [this](QStringView token) {
        return playerOfToken(token) != 0 || playerOfUsedToken(token) != 0 ||
               (lobbyOpen() && phone::sameToken(m_lobbyToken, token));
    });
    const QHostAddress where = address();
    if (!listener->listen(where, m_wantedPort))
        return false;
    connect(&listener->channels(), &QWebSocketServer::newConnection, this,
            &PhoneServer::acceptChannels);
    // Read back from the listener, since the port it bound can differ from m_wantedPort.
    m_port = listener->port();
    m_listener = std::move(listener);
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

// The seat is erased before its channel is dropped, so dropChannel finds no seat for the socket
// and emits no connectionChanged for this player.
void PhoneServer::release(int player) {
    const auto seat = m_seats.find(player);
    if (seat == m_seats.end())
        return;
    QWebSocket* socket = seat->socket;
    m_seats.erase(seat);
    if (socket)
        dropChannel(socket);
    if (m_seats.isEmpty() && !lobbyOpen())
        stop();
}

void PhoneServer::stop() {
    const QList<int> players = m_seats.keys();
    for (const int player : players) {
        if (QWebSocket* socket = m_seats.value(player).socket)
            dropChannel(socket);
    }
    m_seats.clear();
    m_lobbyToken.clear();
    m_joinHandler = nullptr;
    // dropLobbyPage removes the first page each pass, so the loop ends when the list is empty.
    while (!m_lobbyPages.isEmpty())
        dropLobbyPage(m_lobbyPages.constFirst().socket);
    m_keepAlive.stop();
    if (m_listener) {
        qCInfo(phoneLog) << "phones stop answering";
        m_listener.reset();
    }
    m_port = 0;
}

// A linear scan over the seats; 0 means no seat has this token, and malformed tokens are rejected
// before any comparison.
int PhoneServer::playerOfToken(QStringView token) const {
    if (!phone::isTokenShaped(token))
        return 0;
    for (auto seat = m_seats.cbegin(); seat != m_seats.cend(); ++seat) {
        if (phone::sameToken(seat->token, token))
            return seat.key();
    }
    return 0;
}

int PhoneServer::playerOfUsedToken(QStringView token) const {
    if (!phone::isTokenShaped(token))
        return 0;
    for (auto seat = m_seats.cbegin(); seat != m_seats.cend(); ++seat) {
        for (const QString& used : seat->usedTokens) {
            if (phone::sameToken(used, token))
                return seat.key();
        }
    }
    return 0;
}

// Drains every pending channel; m_listener is checked on each pass before it is used.
void PhoneServer::acceptChannels() {
    while (m_listener && m_listener->channels().hasPendingConnections()) {
        if (QWebSocket* socket = m_listener->channels().nextPendingConnection()) {
            m_listener->channelMade(*socket);
            takeChannel(socket);
        }
    }
}

void PhoneServer::takeChannel(QWebSocket* socket) {
    // Reparented so the socket lives under this server rather than under the channel server.
    socket->setParent(this);
    // Frames and messages beyond the limit are refused before they are buffered.
    socket->setMaxAllowedIncomingFrameSize(phone::maximumMessageBytes);
    socket->setMaxAllowedIncomingMessageSize(phone::maximumMessageBytes);
    // The channel server may leave the query inside the path: the request line is read here.
    const QString resource =
        socket->requestUrl().path(QUrl::FullyEncoded) +
        (socket->requestUrl().hasQuery()
             ? QLatin1Char('?') + socket->requestUrl().query(QUrl::FullyEncoded)
             : QString());
    // The query is split at the first '?': "/ws/abc?pad=xyz" gives the path "/ws/abc" and the pad
    // id "xyz".
    const QString decoded = QUrl::fromPercentEncoding(resource.toLatin1());
    const qsizetype queryAt = decoded.indexOf(QLatin1Char('?'));
    const QString path = queryAt < 0 ? decoded : decoded.left(queryAt);
    const QStringView token = PhoneListener::tokenInPath(path, u"/ws/");
    QString padId = queryAt < 0
                        ? QString()
                        : QUrlQuery(decoded.mid(queryAt + 1)).queryItemValue(QStringLiteral("pad"));
    // A pad id of the wrong shape counts as none, so such a page can never match the seat's page
    // below.
    if (!phone::isPadIdShaped(padId))
        padId.clear();
    if (lobbyOpen() && phone::isTokenShaped(token) && phone::sameToken(m_lobbyToken, token)) {
        takeLobbyPage(socket, padId);
        return;
    }
    int player = playerOfToken(token);
    // True when the token is not a seat's current one; the seat is then sought among the tokens
    // already used.
    const bool usedToken = player == 0;
    if (usedToken)
        player = playerOfUsedToken(token);
    if (player == 0) {
        // An unknown token is closed without a refusal message, unlike the seat refusals below.
        socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
        socket->deleteLater();
        return;
    }
    Seat& seat = m_seats[player];
    // Only the page that holds the seat comes back with its own id; with a used link, only it
    // may (its new token may never have reached it).
    const bool samePage = !padId.isEmpty() && padId == seat.padId;
    // Another phone trying a held seat is refused. With a used link only the page with the seat's
    // pad id gets back in; a new phone with a current link takes a free seat.
    if (seat.socket && !samePage) {
        refuseChannel(socket, phone::Refusal::SeatInUse);
        return;
    }
    if (usedToken && !samePage) {
        refuseChannel(socket, phone::Refusal::LinkUsed);
        return;
    }
    if (QWebSocket* previous = seat.socket) {
        seat.socket = nullptr;
        dropChannel(previous);
    }
    // The seat moves when it had a page before and this is a different one; a first connection or
    // the same page coming back is no move.
    const bool moved = !seat.padId.isEmpty() && !samePage;
    seat.padId = padId;
    // The link that brought this phone is used up; the phone alone knows the new token.
    seat.usedTokens.prepend(seat.token);
    if (seat.usedTokens.size() > usedTokensKept)
        seat.usedTokens.removeLast();
    seat.token = phone::newToken();
    attachChannel(player, socket);
    if (moved) {
        qCInfo(phoneLog) << "player" << player << "now plays on another phone";
        emit seatMoved(player);
    }
}

// The allowance is reset for each new channel. The token message goes first so the phone learns
// its new token, then the last state message, if any, restores its page. A binary message or a
// disconnect drops the channel.
void PhoneServer::attachChannel(int player, QWebSocket* socket) {
    Seat& seat = m_seats[player];
    seat.socket = socket;
    seat.allowance = phone::MessageAllowance{};
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& message) { messageArrived(socket, message); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket] { dropChannel(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropChannel(socket); });
    socket->sendTextMessage(QString::fromLatin1(phone::tokenMessage(seat.token)));
    if (!seat.lastMessage.isEmpty())
        socket->sendTextMessage(QString::fromUtf8(seat.lastMessage));
    emit connectionChanged(player, true);
}

QUrl PhoneServer::openLobby(JoinHandler handler) {
    if (!listen())
        return {};
    m_joinHandler = std::move(handler);
    // An existing lobby token is kept, so reopening the lobby gives the same link; only the
    // handler is replaced.
    if (m_lobbyToken.isEmpty())
        m_lobbyToken = phone::newToken();
    return lobbyLink();
}

QUrl PhoneServer::lobbyLink() const {
    if (!lobbyOpen() || !m_listener)
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(address().toString());
    url.setPort(m_port);
    url.setPath(QStringLiteral("/j/") + m_lobbyToken);
    return url;
}

void PhoneServer::closeLobby() {
    if (!lobbyOpen())
        return;
    m_lobbyToken.clear();
    m_joinHandler = nullptr;
    // Each waiting page is told the lobby closed before it is let go; dropLobbyPage removes it,
    // which ends the loop.
    while (!m_lobbyPages.isEmpty()) {
        QWebSocket* socket = m_lobbyPages.constFirst().socket;
        socket->sendTextMessage(QString::fromLatin1(phone::lobbyClosedMessage()));
        dropLobbyPage(socket);
    }
    if (m_seats.isEmpty())
        stop();
}

void PhoneServer::setLobbyMessage(const QByteArray& message) {
    // An unchanged message is not sent again to the waiting pages.
    if (message == m_lobbyMessage)
        return;
    m_lobbyMessage = message;
    for (const LobbyPage& page : std::as_const(m_lobbyPages))
        page.socket->sendTextMessage(QString::fromUtf8(message));
}

// Moving a seat to the number it has succeeds only if it exists; a taken target is never
// overwritten. Token, pad id and channel move with the seat, so the phone stays connected and its
// presses now report the new number.
bool PhoneServer::moveSeat(int from, int to) {
    if (from == to)
        return m_seats.contains(from);
    if (!m_seats.contains(from) || m_seats.contains(to))
        return false;
    m_seats.insert(to, m_seats.take(from));
    return true;
}

void PhoneServer::takeLobbyPage(QWebSocket* socket, const QString& padId) {
    if (m_lobbyPages.size() >= lobbyPagesKept) {
        qCInfo(phoneLog) << "too many pages in the lobby; the one waiting longest goes";
        dropLobbyPage(m_lobbyPages.constFirst().socket);
    }
    m_lobbyPages.append(LobbyPage{socket, padId, {}});
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, socket](const QString& message) { lobbyPageSpoke(socket, message); });
    connect(socket, &QWebSocket::binaryMessageReceived, this,
            [this, socket] { dropLobbyPage(socket); });
    connect(socket, &QWebSocket::disconnected, this, [this, socket] { dropLobbyPage(socket); });
    if (!m_lobbyMessage.isEmpty())
        socket->sendTextMessage(QString::fromUtf8(m_lobbyMessage));
}

// Anything but a join, a join past the page's allowance, or a join with no handler closes the
// page. A refused join leaves the page open to try another name; a seat number already held is
// refused too, so no seat is overwritten.
void PhoneServer::lobbyPageSpoke(QWebSocket* socket, const QString& message) {
    const auto page = std::find_if(m_lobbyPages.begin(), m_lobbyPages.end(),
                                   [socket](const LobbyPage& p) { return p.socket == socket; });
    if (page == m_lobbyPages.end())
        return;
    const std::optional<phone::JoinRequest> request = phone::parseJoin(message.toUtf8());
    if (!request || !page->allowance.take(steadyMs()) || !m_joinHandler) {
        qCDebug(phoneLog) << "a lobby page sent something else than a join; closed";
        dropLobbyPage(socket);
        return;
    }
    phone::JoinRefusal why = phone::JoinRefusal::Closed;
    const int seatNumber = m_joinHandler(*request, &why);
    if (seatNumber == 0 || m_seats.contains(seatNumber)) {
        socket->sendTextMessage(QString::fromLatin1(phone::joinRefusalMessage(why)));
        return;
    }
    const QString padId = page->padId;
    m_lobbyPages.erase(page);
    // The lobby handlers are cut before attachChannel connects the seat's, so the phone's later
    // messages reach messageArrived rather than lobbyPageSpoke.
    socket->disconnect(this);
    Seat seat;
    seat.token = phone::newToken();
    seat.padId = padId;
    m_seats.insert(seatNumber, seat);
    attachChannel(seatNumber, socket);
    emit guestSeated(seatNumber);
}

void PhoneServer::dropLobbyPage(QWebSocket* socket) {
    m_lobbyPages.removeIf([socket](const LobbyPage& page) { return page.socket == socket; });
    letGo(socket);
}

void PhoneServer::refuseChannel(QWebSocket* socket, phone::Refusal why) {
    // Said, so that the page stops trying and tells its holder; the seated phone plays on.
    socket->sendTextMessage(QString::fromLatin1(phone::refusalMessage(why)));
    socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    // The socket is deleted when the phone answers the close, or after 2000 ms if it does not.
    QTimer::singleShot(2000, socket, &QObject::deleteLater);
}

// Only the first seat holding this socket is updated and reported as disconnected.
void PhoneServer::dropChannel(QWebSocket* socket) {
    for (auto seat = m_seats.begin(); seat != m_seats.end(); ++seat) {
        if (seat->socket == socket) {
            seat->socket = nullptr;
            emit connectionChanged(seat.key(), false);
            break;
        }
    }
    letGo(socket);
}

void PhoneServer::letGo(QWebSocket* socket) {
    // Signals to this server are cut first, so the disconnect that close() brings does not call
    // dropChannel or dropLobbyPage again.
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

// A socket no seat holds any more is ignored. parsePress gives 0 for anything not a press, which
// closes the channel just as exceeding the allowance does.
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
    // Stored even with no phone connected, so that attachChannel and keepAlive send it later.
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

// Seats go through publish, so a phone whose backlog has grown past the limit is dropped here as
// well.
void PhoneServer::keepAlive() {
    for (const LobbyPage& page : std::as_const(m_lobbyPages)) {
        if (!m_lobbyMessage.isEmpty())
            page.socket->sendTextMessage(QString::fromUtf8(m_lobbyMessage));
    }
    for (auto seat = m_seats.begin(); seat != m_seats.end(); ++seat) {
        if (seat->socket && !seat->lastMessage.isEmpty())
            publish(seat.key(), seat->lastMessage);
    }
}
