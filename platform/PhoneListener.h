#pragma once

#include "core/ConnectionBudget.h"
#include "platform/PadConnection.h"
#include "platform/WaitingConnections.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocketServer>

#include <functional>
#include <memory>

class QSocketNotifier;
class QWebSocket;

// The phone server's door: the listening socket and every connection on it, admitted within the
// limits and at a paced rate, read by PadConnection, and handed to the channel server when they
// ask for a seated player's channel. Refusals are logged once a minute at most.
class PhoneListener final : public QObject, public PadConnectionHost {
    Q_OBJECT
public:
    struct Limits {
        ConnectionBudget::Limits connections;
        PadConnection::Timeouts timeouts;
        // Descriptors under the soft limit on open files that connections never take.
        int reservedDescriptors = 128;
    };
    // Whether a token in a path names a seat (its page and channel are then served).
    using TokenCheck = std::function<bool(QStringView token)>;

    PhoneListener(const Limits& limits, TokenCheck knowsToken, QObject* parent = nullptr);
    ~PhoneListener() override;

    bool listen(const QHostAddress& where, quint16 preferredPort);
    quint16 port() const { return m_server.serverPort(); }
    // Where the channels asked for wait, once their handshake is done.
    QWebSocketServer& channels() { return m_channels; }
    // A channel is taken from channels(): its frames are checked from now on.
    void channelMade(const QWebSocket& channel);
    int openConnections() const { return m_budget.open(); }
    // Bytes of answers that wait in this process for their clients to take them.
    qint64 answerBytesWaiting() const;

    // The token in /p/<token> or /ws/<token>; empty for any other path.
    static QStringView tokenInPath(QStringView path, QStringView prefix);

    PadRoute route(const http::RequestHead& request, const QByteArray& address) override;
    const QByteArray& pageHead() const override { return m_pageHead; }
    const QByteArray& pageBody() const override { return m_pageBody; }
    void takeUpgrade(QTcpSocket* socket, qsizetype headLength) override;
    void connectionClosed(const QByteArray& address) override;
    void noteRefusal(const char* what, const QByteArray& address) override;

private:
    void acceptWaiting();
    bool makeRoom();
    void resumeAccepting();
    void logRefusalCount();

    Limits m_limits;
    TokenCheck m_knowsToken;
    ConnectionBudget m_budget;
    QByteArray m_pageBody;
    QByteArray m_pageHead;
    QTcpServer m_server;
    QWebSocketServer m_channels;
    std::unique_ptr<QSocketNotifier> m_accepting;
    QTimer m_acceptRetry;
    QTimer m_refusalLog;
    int m_refusalsUnlogged = 0;
    int m_descriptorCeiling = 0;
    bool m_outOfDescriptors = false;
    bool m_closingDown = false;
    double m_acceptAllowance = 0;
    qint64 m_allowanceSince = 0;
    // Declared last: it goes first, closing what still waits while the budget is whole.
    WaitingConnections m_waiting;
};
