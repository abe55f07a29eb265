#include "platform/PhoneListener.h"

#include "platform/SteadyClock.h"

#include "core/ClientFrameCheck.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>
#include <cerrno>

#include <arpa/inet.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

Q_DECLARE_LOGGING_CATEGORY(phoneLog)

namespace {

// Refusals are logged once, then counted for this long.
constexpr int refusalLogMs = 60000;
// Out of descriptors, accepting waits this long unless a connection closes first.
constexpr int acceptRetryMs = 250;
// Accepting is paced: a flood of connections costs the game a bounded share of its thread.
constexpr double acceptsPerMs = 1.0;
constexpr double acceptBurst = 64;
constexpr int acceptPauseMs = 32;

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

PhoneListener::PhoneListener(const Limits& limits, TokenCheck knowsToken, QObject* parent)
    : QObject(parent), m_limits(limits), m_knowsToken(std::move(knowsToken)),
      m_budget(limits.connections), m_pageBody(padPage()), m_pageHead(pageHeadOf(m_pageBody)),
      m_channels(QStringLiteral("Velkora"), QWebSocketServer::NonSecureMode),
      m_acceptAllowance(acceptBurst), m_waiting(limits.timeouts.headMs) {
    m_channels.setHandshakeTimeout(std::chrono::milliseconds(limits.timeouts.headMs));
    m_acceptRetry.setSingleShot(true);
    m_acceptRetry.setInterval(acceptRetryMs);
    connect(&m_acceptRetry, &QTimer::timeout, this, &PhoneListener::resumeAccepting);
    m_refusalLog.setSingleShot(true);
    m_refusalLog.setInterval(refusalLogMs);
    connect(&m_refusalLog, &QTimer::timeout, this, &PhoneListener::logRefusalCount);
    connect(&m_waiting, &WaitingConnections::spoke, this,
            [this](int descriptor, const QByteArray& address, int msLeft) {
                new PadConnection(descriptor, address, m_limits.timeouts, msLeft, *this, this);
            });
    connect(&m_waiting, &WaitingConnections::timedOut, this, [this](const QByteArray& address) {
        noteRefusal("a connection that sent nothing in time", address);
        connectionClosed(address);
    });
}

PhoneListener::~PhoneListener() {
    m_closingDown = true;
    // Connections go first, while the listener they report to is whole.
    qDeleteAll(findChildren<PadConnection*>(Qt::FindDirectChildrenOnly));
    logRefusalCount();
}

bool PhoneListener::listen(const QHostAddress& where, quint16 preferredPort) {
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
    connect(m_accepting.get(), &QSocketNotifier::activated, this, &PhoneListener::acceptWaiting);
    return true;
}

QStringView PhoneListener::tokenInPath(QStringView path, QStringView prefix) {
    if (!path.startsWith(prefix))
        return {};
    return path.mid(prefix.size());
}

PadRoute PhoneListener::route(const http::RequestHead& request, const QByteArray& address) {
    // The query (the page's id) is the channel's business.
    const qsizetype query = request.path.indexOf('?');
    const QString path = QString::fromLatin1(query < 0 ? request.path : request.path.left(query));
    const QStringView prefix = request.webSocketUpgrade ? u"/ws/" : u"/p/";
    QStringView token = tokenInPath(path, prefix);
    // The lobby's link serves the same page, which joins first.
    if (!request.webSocketUpgrade && token.isEmpty())
        token = tokenInPath(path, u"/j/");
    if (request.method == "GET" && !token.isEmpty() && m_knowsToken(token)) {
        if (!request.webSocketUpgrade)
            return PadRoute::Page;
        // A browser says which page opens a channel: only the pad's own, never another site's
        // page that knows a link. Programs that say nothing are no such page.
        if (!request.origin.isEmpty() &&
            request.origin.compare("http://" + request.host, Qt::CaseInsensitive) != 0) {
            noteRefusal("a channel asked for by another site's page", address);
            return PadRoute::Forbidden;
        }
        return PadRoute::Channel;
    }
    // Guessing tokens gets a few answers, then silence; neither is logged line by line.
    noteRefusal("a request with a wrong token or path", address);
    return m_budget.mayAnswerRefusal(address, steadyMs()) ? PadRoute::NotFound : PadRoute::Drop;
}

namespace {

// Qt WebSockets takes a client's frame without a mask; the standard says to close. Every byte
// that reaches the socket is looked at before the channel reads it: this watcher's readyRead
// handler is connected before the channel's; once the channel exists, a second one after the
// channel's notes what it left unread (part of a frame), which was looked at already.
class MaskWatch final : public QObject {
public:
    MaskWatch(QTcpSocket* socket, qsizetype handshakeBytes)
        : QObject(socket), m_socket(socket), m_handshakeLeft(handshakeBytes) {
        setObjectName(QLatin1String(name));
        connect(socket, &QTcpSocket::readyRead, this, &MaskWatch::look);
    }
    static constexpr const char* name = "maskWatch";

    // The channel has read the handshake and connected its own handler.
    void channelMade() {
        m_seenInBuffer = m_socket->bytesAvailable();
        connect(m_socket, &QTcpSocket::readyRead, this,
                [this] { m_seenInBuffer = m_socket->bytesAvailable(); });
    }

private:
    void look() {
        const qint64 buffered = m_socket->bytesAvailable();
        const QByteArray fresh = m_socket->peek(buffered).mid(m_seenInBuffer);
        m_seenInBuffer = buffered;
        const qsizetype handshake = std::min<qsizetype>(m_handshakeLeft, fresh.size());
        m_handshakeLeft -= handshake;
        if (!m_frames.feed(QByteArrayView(fresh).sliced(handshake)))
            m_socket->abort();
    }

    QTcpSocket* m_socket;
    qsizetype m_handshakeLeft;
    qint64 m_seenInBuffer = 0;
    ClientFrameCheck m_frames;
};

} // namespace

void PhoneListener::takeUpgrade(QTcpSocket* socket, qsizetype headLength) {
    // A channel's messages are small and come in twos (answer taken, then the reveal): without
    // this the second waits for the phone's delayed acknowledgement, some 40 ms.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket->setParent(&m_channels);
    new MaskWatch(socket, headLength);
    m_channels.handleConnection(socket);
}

void PhoneListener::channelMade(const QWebSocket& channel) {
    for (QTcpSocket* socket : m_channels.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        if (socket->peerPort() == channel.peerPort() &&
            socket->peerAddress() == channel.peerAddress()) {
            // Found by name: the watcher is a plain QObject to the meta-object system.
            if (QObject* watch = socket->findChild<QObject*>(QLatin1String(MaskWatch::name),
                                                             Qt::FindDirectChildrenOnly))
                static_cast<MaskWatch*>(watch)->channelMade();
            return;
        }
    }
}

void PhoneListener::connectionClosed(const QByteArray& address) {
    m_budget.release(address);
    // A descriptor came free.
    if (m_outOfDescriptors && !m_closingDown)
        resumeAccepting();
}

void PhoneListener::noteRefusal(const char* what, const QByteArray& address) {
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

void PhoneListener::logRefusalCount() {
    if (m_refusalsUnlogged > 0)
        qCInfo(phoneLog) << "refused" << m_refusalsUnlogged << "more requests or connections";
    m_refusalsUnlogged = 0;
}

void PhoneListener::acceptWaiting() {
    const qint64 now = steadyMs();
    m_acceptAllowance =
        std::min(acceptBurst, m_acceptAllowance + double(now - m_allowanceSince) * acceptsPerMs);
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
                noteRefusal("connections: this process is out of descriptors", {});
            }
            return;
        }
        const QByteArray address = addressText(peer);
        // Songs, playlists and joysticks keep the descriptors above the ceiling. When strangers
        // fill the total, the one that has waited longest gives way: a seated phone's connection
        // never does, and a phone coming back is not shut out by a crowd from other addresses.
        const bool admitted = descriptor < m_descriptorCeiling &&
                              (m_budget.admit(address) || (m_budget.addressHasRoom(address) &&
                                                           makeRoom() && m_budget.admit(address)));
        if (!admitted) {
            ::close(descriptor);
            noteRefusal("a connection over the limits", address);
            continue;
        }
        m_waiting.add(descriptor, address);
    }
}

bool PhoneListener::makeRoom() {
    const QByteArray silent = m_waiting.closeOldest();
    if (!silent.isEmpty()) {
        noteRefusal("a silent connection, to make room", silent);
        connectionClosed(silent);
        return true;
    }
    // Connections are kept in the order they came; the oldest stranger goes.
    for (PadConnection* connection : findChildren<PadConnection*>(Qt::FindDirectChildrenOnly)) {
        if (!connection->isSeatedPhone() && connection->isOpen()) {
            connection->close();
            return true;
        }
    }
    return false;
}

qint64 PhoneListener::answerBytesWaiting() const {
    qint64 bytes = 0;
    for (const PadConnection* connection : findChildren<PadConnection*>(Qt::FindDirectChildrenOnly))
        bytes += connection->answerBytesWaiting();
    return bytes;
}

void PhoneListener::resumeAccepting() {
    m_outOfDescriptors = false;
    m_acceptRetry.stop();
    if (m_accepting)
        m_accepting->setEnabled(true);
}
