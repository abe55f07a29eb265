#include "platform/PadConnection.h"

#include <QTcpSocket>

namespace {

// A phone needs its page and a few retries on one connection.
constexpr int maximumRequestsPerConnection = 100;
// Room for a few pages in the kernel per connection.
constexpr int sendBufferBytes = 32 * 1024;

QByteArray statusLine(int status, const char* reason) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
}

} // namespace

PadConnection::PadConnection(qintptr descriptor, QByteArray address, const Timeouts& timeouts,
                             int headMsLeft, PadConnectionHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_address(std::move(address)), m_timeouts(timeouts),
      m_socket(new QTcpSocket(this)) {
    // Qt stops reading from the network once a head's worth waits unread: a client sending
    // without end costs no more memory than that.
    m_socket->setReadBufferSize(http::maximumHeadBytes + 1);
    m_socket->setSocketDescriptor(descriptor);
    // A small send buffer in the kernel too: what a client does not take waits in this socket's
    // own buffer, where it is counted, and the next request is read only once it has left.
    m_socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, sendBufferBytes);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // A kept-alive connection going quiet after its answers is no refusal.
        if (!m_closing && m_requests == 0)
            m_host.noteRefusal("a connection that sent no whole request in time", m_address);
        finish();
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &PadConnection::readHead);
    // Pipelined requests are read one at a time: the next once the last answer has left.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_socket && m_socket->bytesToWrite() == 0 && m_socket->bytesAvailable() > 0)
            readHead();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &PadConnection::finish);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &PadConnection::finish);
    m_deadline.start(headMsLeft);
    if (m_socket->bytesAvailable() > 0)
        readHead();
}

PadConnection::~PadConnection() {
    if (!m_finished)
        m_host.connectionClosed(m_address);
}

void PadConnection::readHead() {
    if (m_closing || m_finished) {
        // Whatever comes after the answer is not read; the socket goes soon.
        if (m_socket && m_socket->bytesAvailable() > 0)
            m_socket->read(m_socket->bytesAvailable());
        return;
    }
    if (m_socket->bytesToWrite() > 0)
        return;
    const QByteArray received = m_socket->peek(http::maximumHeadBytes + 1);
    qsizetype headLength = 0;
    switch (http::scanHead(received, &headLength)) {
    case http::HeadScan::Incomplete:
        return;
    case http::HeadScan::TooLarge:
        refuse(431, "Request Header Fields Too Large");
        return;
    case http::HeadScan::Complete:
        break;
    }
    const http::RequestHead request = http::parseRequestHead(received.first(headLength));
    if (request.tooManyFields) {
        refuse(431, "Request Header Fields Too Large");
        return;
    }
    if (!request.valid) {
        refuse(400, "Bad Request");
        return;
    }
    // The page takes no body; one is never read.
    if (request.hasBody) {
        refuse(413, "Content Too Large");
        return;
    }
    answer(request, headLength);
}

void PadConnection::answer(const http::RequestHead& request, qsizetype headLength) {
    switch (m_host.route(request, m_address)) {
    case PadRoute::Channel: {
        m_deadline.stop();
        QTcpSocket* socket = m_socket;
        socket->disconnect(this);
        socket->setReadBufferSize(0);
        socket->setParent(nullptr);
        m_socket = nullptr;
        m_finished = true;
        m_host.connectionClosed(m_address);
        m_host.takeUpgrade(socket, headLength);
        deleteLater();
        return;
    }
    case PadRoute::NotFound:
        refuse(404, "Not Found");
        return;
    case PadRoute::Forbidden:
        refuse(403, "Forbidden");
        return;
    case PadRoute::Drop:
        m_closing = true;
        finish();
        return;
    case PadRoute::Page:
        break;
    }
    m_seatedPhone = true;
    m_socket->read(headLength);
    const bool keepAlive = request.keepAlive && ++m_requests < maximumRequestsPerConnection;
    m_socket->write(m_host.pageHead());
    m_socket->write(keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n");
    m_socket->write(m_host.pageBody());
    if (!keepAlive) {
        m_closing = true;
        m_deadline.start(m_timeouts.closingMs);
        m_socket->disconnectFromHost();
        return;
    }
    // A next request that already waits is read once this answer has left (bytesWritten).
    m_deadline.start(m_timeouts.idleMs);
}

void PadConnection::close() {
    finish();
}

qint64 PadConnection::answerBytesWaiting() const {
    return m_socket ? m_socket->bytesToWrite() : 0;
}

void PadConnection::refuse(int status, const char* reason) {
    if (status != 404)
        m_host.noteRefusal(reason, m_address);
    m_closing = true;
    m_socket->write(statusLine(status, reason) + "Content-Length: 0\r\nConnection: close\r\n\r\n");
    m_deadline.start(m_timeouts.closingMs);
    m_socket->disconnectFromHost();
}

void PadConnection::finish() {
    if (m_finished)
        return;
    m_finished = true;
    m_deadline.stop();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    m_host.connectionClosed(m_address);
    deleteLater();
}
