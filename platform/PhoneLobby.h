#pragma once

#include "core/PhoneProtocol.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QUrl>

class PhoneServer;
class QuizSetup;

// The lobby of a setup where phones join by themselves: the server's one link, each join decided
// by the setup, each guest's page told it is in (or taken out), and at the start every guest's
// seat handed to the player the guest has become.
class PhoneLobby final : public QObject {
    Q_OBJECT
public:
    PhoneLobby(QuizSetup& setup, PhoneServer& server, QObject* parent = nullptr);
    ~PhoneLobby() override;

    // Opens the lobby; the link guests open, empty when the server could not start.
    QUrl open();
    QUrl link() const;
    // The game starts: each guest's seat becomes their player's, and late pages are told.
    void seatPlayers();

private:
    int join(const phone::JoinRequest& request, phone::JoinRefusal* why);
    void publishLobby();
    void publishGuest(int seat);
    void guestRemoved(int seat);

    QuizSetup& m_setup;
    PhoneServer& m_server;
    QHash<int, QByteArray> m_published;
};
