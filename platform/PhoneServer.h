#pragma once

#include "core/ConnectionBudget.h"
#include "core/PhoneProtocol.h"
#include "platform/PadConnection.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QWebSocket;

// The little web server the phones answer through: one page and one live channel per seated
// player, on one address of this machine. It listens only while somebody has a seat. Whatever else
// reaches it is held within limits: connections in total and per address, a head's size and time,
// no bodies, a few answers to wrong tokens, and descriptors kept in reserve for the game.
class PhoneServer final : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 preferredPort = 8765;

    explicit PhoneServer(QObject* parent = nullptr);
    ~PhoneServer() override;

    // The address to listen on; without one, the machine's address on the local network.
    void setAddress(const QHostAddress& address);
    QHostAddress address() const;
    static QHostAddress lanAddress();

    // What lanAddress looks at of each network interface.
    struct Interface {
        QString name;
        bool up = false;
        bool running = false;
        bool loopback = false;
        QList<QHostAddress> addresses;
    };
    // The first IPv4 address, not loopback nor link-local, of an interface that is up and running,
    // not the loopback and not a bridge or tunnel for containers, virtual machines or VPNs; the
    // loopback address when there is none.
    static QHostAddress chooseLanAddress(const QList<Interface>& interfaces);
    static QList<Interface> machineInterfaces();
    // Where the network interfaces are looked up; tests give a machine of their own.
    void setInterfaceLister(std::function<QList<Interface>()> lister);
    // No address was given and the machine has none on a network: only this computer could open
    // a link.
    bool reachesOnlyThisComputer() const;

    // Gives the player a fresh seat, with a new token, listening first if need be. Returns the
    // link the player's phone opens; empty when no port could be opened.
    QUrl seat(int player);
    QUrl link(int player) const;
    bool isSeated(int player) const;
    // Gives up the player's seat; the last seat given up stops the server.
    void release(int player);
    // Closes every channel, forgets every seat and stops listening.
    void stop();

    struct Limits {
        ConnectionBudget::Limits connections;
        PadConnection::Timeouts timeouts;
        // Descriptors under the soft limit on open files that connections never take.
        int reservedDescriptors = 128;
    };
    // Taken when the server next starts listening.
    void setLimits(const Limits& limits);
    // HTTP connections held now; live channels aside.
    int openConnections() const;

    bool isListening() const;
    quint16 port() const { return m_port; }
    bool isConnected(int player) const;

    // What the player's pad shows now; sent at once and again whenever the phone reconnects.
    void publish(int player, const QByteArray& message);

signals:
    // The player's phone pressed answer n (1 to 4).
    void pressed(int player, int answer);
    void connectionChanged(int player, bool connected);

private:
    struct Seat {
        QString token;
        QByteArray lastMessage;
        QWebSocket* socket = nullptr;
        phone::MessageAllowance allowance;
    };
    class Listener;
    bool listen();
    void noteRefusal(const char* what, const QByteArray& address);
    void logRefusalCount();
    int playerOfToken(QStringView token) const;
    void acceptChannels();
    void takeChannel(std::unique_ptr<QWebSocket> socket);
    void dropChannel(QWebSocket* socket);
    void messageArrived(QWebSocket* socket, const QString& message);
    void keepAlive();

    std::function<QList<Interface>()> m_interfaces;
    QHostAddress m_address;
    quint16 m_port = 0;
    Limits m_limits;
    std::unique_ptr<Listener> m_listener;
    QTimer m_refusalLog;
    int m_refusalsUnlogged = 0;
    QHash<int, Seat> m_seats;
    QTimer m_keepAlive;
};
