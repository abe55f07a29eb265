#pragma once

#include "core/HttpRequestHead.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// What the phone server makes of one request.
enum class PadRoute {
    Page,      // a seated player's page
    Channel,   // a seated player's live channel: the connection is handed over
    NotFound,  // answered with 404, then closed
    Forbidden, // answered with 403, then closed
    Drop,      // closed without an answer
};

// The server side of one connection, as the phone server sees it.
class PadConnectionHost {
public:
    virtual ~PadConnectionHost() = default;
    virtual PadRoute route(const http::RequestHead& request, const QByteArray& address) = 0;
    // The response to a page request: its head but for the Connection field, and its body.
    virtual const QByteArray& pageHead() const = 0;
    virtual const QByteArray& pageBody() const = 0;
    // The connection, its head (headLength bytes) not yet read, goes to the channel server.
    virtual void takeUpgrade(QTcpSocket* socket, qsizetype headLength) = 0;
    virtual void connectionClosed(const QByteArray& address) = 0;
    // Something was refused; counted for the log.
    virtual void noteRefusal(const char* what, const QByteArray& address) = 0;
};

// One HTTP connection to the phone server, before (or instead of) a live channel. Reads nothing
// but a head of bounded size, within a time limit, and never a body; answers each request whole,
// and closes after an error, after "Connection: close", or when idle too long.
class PadConnection final : public QObject {
    Q_OBJECT
public:
    struct Timeouts {
        // From the connection (or the last answer) to a whole head.
        int headMs = 5000;
        // After an answer, for the next request on the same connection.
        int idleMs = 5000;
        // An answer the client does not take is given up after this.
        int closingMs = 2000;
    };

    // headMsLeft: what is left of the head's time, part of it spent waiting for the first bytes.
    PadConnection(qintptr descriptor, QByteArray address, const Timeouts& timeouts, int headMsLeft,
                  PadConnectionHost& host, QObject* parent = nullptr);
    ~PadConnection() override;

    // Whether it has asked for a seated player's page: a phone's, not a stranger's.
    bool isSeatedPhone() const { return m_seatedPhone; }
    // Closed now, to make room for another.
    void close();
    bool isOpen() const { return !m_finished; }
    // What of its answers this process still holds.
    qint64 answerBytesWaiting() const;

private:
    void readHead();
    void answer(const http::RequestHead& request, qsizetype headLength);
    void refuse(int status, const char* reason);
    void finish();

    PadConnectionHost& m_host;
    QByteArray m_address;
    Timeouts m_timeouts;
    QTcpSocket* m_socket = nullptr;
    QTimer m_deadline;
    int m_requests = 0;
    bool m_closing = false;
    bool m_finished = false;
    bool m_seatedPhone = false;
};
