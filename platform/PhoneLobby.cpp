/*
 * Connects a QuizSetup's joining to a PhoneServer's lobby. open() starts the server's lobby with
 * join() as its handler: join() asks the setup why a name and team might be refused, and either
 * seats the guest, returning the setup's seat number, or fills in the phone-side refusal. Setup
 * changes republish the lobby message and every guest's page, and a seat the server reports as
 * taken publishes that guest's page. m_published keeps the last message sent to each seat so that
 * an unchanged one is not sent again. seatPlayers() hands seats to players and closes the lobby,
 * as does the destructor.
 */
#include "platform/PhoneLobby.h"

#include "core/QuizSetup.h"
#include "platform/PhoneServer.h"

PhoneLobby::PhoneLobby(QuizSetup& setup, PhoneServer& server, QObject* parent)
    : QObject(parent), m_setup(setup), m_server(server) {
    connect(&m_setup, &QuizSetup::changed, this, &PhoneLobby::publishLobby);
    connect(&m_setup, &QuizSetup::guestRemoved, this, &PhoneLobby::guestRemoved);
    // The setup knows a guest before the server has their seat, so the page is published again
    // once the server reports the seat.
    connect(&m_server, &PhoneServer::guestSeated, this, &PhoneLobby::publishGuest);
}

PhoneLobby::~PhoneLobby() {
    m_server.closeLobby();
}

QUrl PhoneLobby::open() {
    const QUrl url =
        m_server.openLobby([this](const phone::JoinRequest& request, phone::JoinRefusal* why) {
            return join(request, why);
        });
    // Runs after openLobby so that the server's lobby exists to receive the message; when the
    // server could not start, publishLobby returns at its lobbyOpen() check.
    publishLobby();
    return url;
}

QUrl PhoneLobby::link() const {
    return m_server.lobbyLink();
}

// Returns the setup's seat number on success and 0 on a refusal, with *why set from the setup's
// reason; PhoneServer::lobbyPageSpoke sends that reason back to the page.
int PhoneLobby::join(const phone::JoinRequest& request, phone::JoinRefusal* why) {
    switch (m_setup.whyNotJoin(request.name, request.team)) {
    case QuizSetup::JoinRefusal::None:
        return m_setup.join(request.name, request.gender, request.team);
    case QuizSetup::JoinRefusal::Closed:
        *why = phone::JoinRefusal::Closed;
        break;
    case QuizSetup::JoinRefusal::Full:
        *why = phone::JoinRefusal::Full;
        break;
    case QuizSetup::JoinRefusal::NoName:
        *why = phone::JoinRefusal::NoName;
        break;
    case QuizSetup::JoinRefusal::NameTaken:
        *why = phone::JoinRefusal::NameTaken;
        break;
    case QuizSetup::JoinRefusal::NoSuchTeam:
        *why = phone::JoinRefusal::NoSuchTeam;
        break;
    }
    return 0;
}

void PhoneLobby::publishLobby() {
    if (!m_server.lobbyOpen())
        return;
    m_server.setLobbyMessage(phone::lobbyMessage(m_setup.teams(), m_setup.seatsLeft()));
    // A team renamed reaches the guests in it.
    for (const QuizSetup::Guest& guest : m_setup.guests())
        publishGuest(guest.seat);
}

void PhoneLobby::publishGuest(int seat) {
    // A guest is told once their seat is there: the setup knows them a moment before.
    if (!m_server.isSeated(seat))
        return;
    for (const QuizSetup::Guest& guest : m_setup.guests()) {
        if (guest.seat != seat)
            continue;
        phone::PadView view;
        view.phase = phone::PadView::Phase::Joined;
        view.name = guest.name;
        // Teams are numbered from 1, so team 2 reads teams().at(1); a number outside 1..teamCount
        // leaves the view's team as it was default-built.
        if (guest.team >= 1 && guest.team <= m_setup.teamCount())
            view.team = m_setup.teams().at(guest.team - 1).name;
        const QByteArray message = phone::stateMessage(view);
        // value() gives an empty array for a seat never published, so a seat's first non-empty
        // message is always sent.
        if (m_published.value(seat) == message)
            return;
        m_published.insert(seat, message);
        m_server.publish(seat, message);
        return;
    }
}

void PhoneLobby::guestRemoved(int seat) {
    // Forgotten first, so that a guest seated again under the same number is sent their page
    // afresh.
    m_published.remove(seat);
    // Said before the channel goes, so that the page stops and says why.
    m_server.publish(seat, phone::removedMessage());
    m_server.release(seat);
}

void PhoneLobby::seatPlayers() {
    for (const QuizSetup::Guest& guest : m_setup.guests()) {
        // A guest the setup maps to no player (0) keeps the seat under its lobby number.
        if (const int player = m_setup.playerOfSeat(guest.seat); player != 0)
            m_server.moveSeat(guest.seat, player);
    }
    // Cleared because seats now carry player numbers rather than the lobby's seat numbers.
    m_published.clear();
    m_server.closeLobby();
}
