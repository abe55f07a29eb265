#pragma once

#include "core/PhoneProtocol.h"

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
class PadHttpServer;

// The little web server the phones answer through: one page and one live channel per seated
// player, on one address of this machine. It listens only while somebody has a seat.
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
    friend class PadHttpServer;
    bool listen();
    int playerOfToken(QStringView token) const;
    void acceptChannels();
    void takeChannel(std::unique_ptr<QWebSocket> socket);
    void dropChannel(QWebSocket* socket);
    void messageArrived(QWebSocket* socket, const QString& message);
    void keepAlive();

    std::function<QList<Interface>()> m_interfaces;
    QHostAddress m_address;
    quint16 m_port = 0;
    std::unique_ptr<PadHttpServer> m_http;
    QHash<int, Seat> m_seats;
    QTimer m_keepAlive;
};
