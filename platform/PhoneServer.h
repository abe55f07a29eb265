#pragma once

#include "core/PhoneProtocol.h"
#include "platform/LanAddress.h"
#include "platform/PhoneListener.h"

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class QWebSocket;

// The little web server the phones answer through: one page and one live channel per seated
// player, on one address of this machine. It listens only while somebody has a seat.
//
// A seat belongs to its phone. A link is good for one join: the phone that joins with it gets a
// fresh token, which only that phone knows, and the link stops working. Another phone that comes
// with a used link is told the seat is in use, and the seated phone plays on. The seated page's
// own new channel (a reload, a lost connection) comes with its token and its page id and takes
// the place of the old one.
class PhoneServer final : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 preferredPort = 8765;
    using Limits = PhoneListener::Limits;

    explicit PhoneServer(QObject* parent = nullptr);
    ~PhoneServer() override;

    // The address to listen on; without one, the machine's address on the local network.
    void setAddress(const QHostAddress& address);
    // The port to listen on, preferredPort unless told; 0 for any free one. A busy port gives
    // way to any free one.
    void setPort(quint16 port) { m_wantedPort = port; }
    QHostAddress address() const;
    // Where the network interfaces are looked up; tests give a machine of their own.
    void setInterfaceLister(std::function<QList<lan::Interface>()> lister);
    // No address was given and the machine has none on a network: only this computer could open
    // a link.
    bool reachesOnlyThisComputer() const;

    // Gives the player a fresh seat, with a new token, listening first if need be. Returns the
    // link the player's phone opens; empty when no port could be opened.
    QUrl seat(int player);
    // The link that seats a phone now: shown to rejoin when the player's phone is gone.
    QUrl link(int player) const;
    bool isSeated(int player) const;
    // Gives up the player's seat; the last seat given up stops the server.
    void release(int player);
    // Closes every channel, forgets every seat and stops listening.
    void stop();

    // Taken when the server next starts listening.
    void setLimits(const Limits& limits);
    // HTTP connections held now; live channels aside.
    int openConnections() const;
    // Bytes of page answers held in this process for clients that have not taken them yet.
    qint64 answerBytesWaiting() const;

    bool isListening() const;
    quint16 port() const { return m_port; }
    bool isConnected(int player) const;

    // What the player's pad shows now; sent at once and again whenever the phone reconnects.
    void publish(int player, const QByteArray& message);

    // The lobby: one link that every guest's phone opens to join. The handler decides each
    // join: the seat the guest gets (a number no player has), or 0 with the reason.
    using JoinHandler =
        std::function<int(const phone::JoinRequest& request, phone::JoinRefusal* why)>;
    // Opens the lobby, listening first if need be; the same link while it is open. Empty when
    // no port could be opened.
    QUrl openLobby(JoinHandler handler);
    QUrl lobbyLink() const;
    bool lobbyOpen() const { return !m_lobbyToken.isEmpty(); }
    // Pages still choosing are told the game has started; the seated guests stay.
    void closeLobby();
    // What the joining pages offer (the teams, the seats left): sent now and to every page that
    // comes.
    void setLobbyMessage(const QByteArray& message);
    // Pages waiting in the lobby to join.
    int lobbyPages() const { return static_cast<int>(m_lobbyPages.size()); }
    // The seat with its channel and token now belongs to another number: a guest becomes a
    // player. False when there is no such seat or the new number has one.
    bool moveSeat(int from, int to);

signals:
    // The player's phone pressed answer n (1 to 4).
    void pressed(int player, int answer);
    void connectionChanged(int player, bool connected);
    // The seat is now played on another phone than before.
    void seatMoved(int player);
    // A guest joined from the lobby and holds this seat now.
    void guestSeated(int seat);

private:
    struct Seat {
        QString token;
        // Tokens this seat had before: their page still loads, their channel is told why not.
        QStringList usedTokens;
        // The page that holds the seat.
        QString padId;
        QByteArray lastMessage;
        QWebSocket* socket = nullptr;
        phone::MessageAllowance allowance;
    };
    struct LobbyPage {
        QWebSocket* socket = nullptr;
        QString padId;
        phone::MessageAllowance allowance;
    };
    bool listen();
    void attachChannel(int player, QWebSocket* socket);
    void takeLobbyPage(QWebSocket* socket, const QString& padId);
    void lobbyPageSpoke(QWebSocket* socket, const QString& message);
    void dropLobbyPage(QWebSocket* socket);
    int playerOfToken(QStringView token) const;
    int playerOfUsedToken(QStringView token) const;
    void acceptChannels();
    void takeChannel(QWebSocket* socket);
    void refuseChannel(QWebSocket* socket, phone::Refusal why);
    void dropChannel(QWebSocket* socket);
    // Closes the channel, what was sent on it still leaving first, and deletes it.
    void letGo(QWebSocket* socket);
    void messageArrived(QWebSocket* socket, const QString& message);
    void keepAlive();

    std::function<QList<lan::Interface>()> m_interfaces;
    quint16 m_wantedPort = preferredPort;
    QHostAddress m_address;
    quint16 m_port = 0;
    Limits m_limits;
    std::unique_ptr<PhoneListener> m_listener;
    QHash<int, Seat> m_seats;
    QString m_lobbyToken;
    JoinHandler m_joinHandler;
    QByteArray m_lobbyMessage;
    QList<LobbyPage> m_lobbyPages;
    QTimer m_keepAlive;
};
