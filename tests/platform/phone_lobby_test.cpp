/*
 * Drives PhoneLobby over a real PhoneServer on loopback, using LobbyPage websocket clients and raw
 * HTTP requests through statusOf. The fixture sets up a team game that phones join with no local
 * players, opens the lobby and keeps its joining link. The tests join guests and refuse bad joins,
 * remove a guest, start the game and fill all twelve seats. setup holds the guests the lobby adds,
 * and server carries the lobby pages and the seated connections.
 */
#include "core/QuizSetup.h"
#include "platform/PhoneLobby.h"
#include "platform/PhoneServer.h"
#include "tests/support/LobbyPage.h"
#include "tests/support/TestFiles.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QWebSocket>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Sends a bare GET with Connection: close and reads until the headers end. The status is parsed
// from the three digits after "HTTP/1.1 ", so "HTTP/1.1 404 Not Found" gives 404. A failed
// connection or an unexpected reply gives 0.
int statusOf(quint16 port, const QString& path) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return 0;
    socket.write("GET " + path.toLatin1() +
                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    waitUntil([&] {
        reply += socket.readAll();
        return reply.contains("\r\n\r\n");
    });
    return reply.startsWith("HTTP/1.1 ") ? reply.mid(9, 3).toInt() : 0;
}

} // namespace

// The lobby end to end below the windows: a setup, the server, and pages on loopback.
class PhoneLobbyTest : public ::testing::Test {
protected:
    // Port 0 lets the system pick a free port, which the tests read back through server.port().
    // Each setup step is asserted, so a refusal stops the test before the lobby opens.
    void SetUp() override {
        server.setAddress(QHostAddress::LocalHost);
        server.setPort(0);
        setup.begin(QuizSettings{});
        setup.playInTeams(true);
        setup.setPlaylist(QStringLiteral("/lists/party.m3u"));
        ASSERT_TRUE(setup.finishSettings());
        ASSERT_TRUE(setup.setPhonesJoin(true));
        ASSERT_TRUE(setup.setPlayerCount(0));
        ASSERT_TRUE(setup.openLobby());
        link = lobby->open();
        ASSERT_FALSE(link.isEmpty());
    }

    QuizSetup setup;
    PhoneServer server;
    // Members are built in declaration order, so setup and server exist when the lobby is made
    // from them and outlive it when the fixture is destroyed.
    std::unique_ptr<PhoneLobby> lobby = std::make_unique<PhoneLobby>(setup, server);
    QUrl link;
};

TEST_F(PhoneLobbyTest, GuestsJoinWithANameAPictureAndATeamAndAreToldWhyNot) {
    EXPECT_TRUE(link.path().startsWith(QStringLiteral("/j/")));
    EXPECT_EQ(statusOf(server.port(), link.path()), 200) << "the joining page";
    // A /j/ path whose 32-character token was never issued gets 404.
    EXPECT_EQ(statusOf(server.port(), QStringLiteral("/j/") + QString(32, QLatin1Char('0'))), 404);

    LobbyPage anna(link, QStringLiteral("page-of-anna-1"));
    ASSERT_TRUE(anna.waitOpen());
    ASSERT_TRUE(anna.hears(QStringLiteral("lobby")));
    const QJsonObject offered = anna.last().value(QLatin1String("lobby")).toObject();
    // With no local players, all 12 seats are open to phones.
    EXPECT_EQ(offered.value(QLatin1String("seatsLeft")).toInt(), 12);
    EXPECT_EQ(offered.value(QLatin1String("teams")).toArray().size(), 2);

    // A name of blanks is refused as noName, and the page may try again.
    anna.join(QStringLiteral("   "));
    ASSERT_TRUE(anna.hears(QStringLiteral("joinRefused")));
    EXPECT_EQ(anna.last().value(QLatin1String("why")).toString(), QStringLiteral("noName"));
    // Asking for team 2 places her in teams().at(1).
    anna.join(QStringLiteral("Anna"), "woman", 2);
    ASSERT_TRUE(anna.hears(QStringLiteral("joined")));
    EXPECT_EQ(anna.token.size(), 32) << "the seat's own token, for a reload";
    EXPECT_EQ(anna.last().value(QLatin1String("name")).toString(), QStringLiteral("Anna"));
    EXPECT_EQ(anna.last().value(QLatin1String("team")).toString(), setup.teams().at(1).name);
    ASSERT_EQ(setup.guests().size(), 1);
    EXPECT_EQ(setup.guests().at(0).gender, Gender::Female);
    const int annaSeat = setup.guests().at(0).seat;
    EXPECT_TRUE(server.isConnected(annaSeat));

    // Another page with her name is refused and may try again; the lobby counts her seat.
    LobbyPage other(link, QStringLiteral("page-of-other"));
    ASSERT_TRUE(other.hears(QStringLiteral("lobby")));
    EXPECT_EQ(other.last()
                  .value(QLatin1String("lobby"))
                  .toObject()
                  .value(QLatin1String("seatsLeft"))
                  .toInt(),
              11);
    // "ANNA" clashes with "Anna", so names are compared ignoring case.
    other.join(QStringLiteral("ANNA"));
    ASSERT_TRUE(other.hears(QStringLiteral("joinRefused")));
    EXPECT_EQ(other.last().value(QLatin1String("why")).toString(), QStringLiteral("nameTaken"));
    // Bo gives team 0 and lands in team 1, the smaller team once Anna is in the other one.
    other.join(QStringLiteral("Bo"), "man", 0);
    ASSERT_TRUE(other.hears(QStringLiteral("joined")));
    EXPECT_EQ(setup.guests().at(1).team, 1) << "the smaller team";

    // Anything else than a join closes a lobby page; the seated guests play on.
    LobbyPage rude(link, QStringLiteral("page-of-rude"));
    ASSERT_TRUE(rude.hears(QStringLiteral("lobby")));
    // Any message other than a join closes an unjoined page. Anna and Bo are seated, so no lobby
    // page is left.
    rude.socket.sendTextMessage(QStringLiteral(R"({"press":1})"));
    EXPECT_TRUE(rude.waitClosed());
    EXPECT_EQ(setup.guests().size(), 2);
    EXPECT_EQ(server.lobbyPages(), 0);

    // Anna's page reloads: her seat's token brings her back, a guest still.
    anna.socket.close();
    ASSERT_TRUE(waitUntil([&] { return !server.isConnected(annaSeat); }));
    QUrl seatLink = link;
    // A /p/ path with the seat's token reconnects the same seat without adding a guest.
    seatLink.setPath(QStringLiteral("/p/") + anna.token);
    LobbyPage reloaded(seatLink, QStringLiteral("page-of-anna-1"));
    ASSERT_TRUE(reloaded.hears(QStringLiteral("joined")));
    EXPECT_TRUE(server.isConnected(annaSeat));
    EXPECT_EQ(setup.guests().size(), 2);
}

TEST_F(PhoneLobbyTest, ARemovedGuestIsToldAndTheStartHandsEachSeatToItsPlayer) {
    QSignalSpy presses(&server, &PhoneServer::pressed);
    std::vector<std::unique_ptr<LobbyPage>> pages;
    const QStringList names{QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")};
    for (const QString& name : names) {
        pages.push_back(std::make_unique<LobbyPage>(link, QStringLiteral("page-of-") + name));
        ASSERT_TRUE(pages.back()->hears(QStringLiteral("lobby")));
        pages.back()->join(name);
        ASSERT_TRUE(pages.back()->hears(QStringLiteral("joined"))) << name.toStdString();
    }
    LobbyPage late(link, QStringLiteral("page-of-late"));
    ASSERT_TRUE(late.hears(QStringLiteral("lobby")));

    const int boSeat = setup.guests().at(1).seat;
    // Removing Bo tells his page, closes it and frees the seat, while the lobby keeps listening.
    ASSERT_TRUE(setup.removeGuest(boSeat));
    ASSERT_TRUE(pages[1]->hears(QStringLiteral("removed")));
    EXPECT_TRUE(pages[1]->waitClosed());
    EXPECT_FALSE(server.isSeated(boSeat));
    EXPECT_TRUE(server.isListening()) << "the lobby stays open";

    ASSERT_TRUE(setup.startFromLobby());
    // Starting closes the lobby: the page that never joined is told and closed, and the joining
    // link answers 404.
    lobby->seatPlayers();
    ASSERT_TRUE(late.hears(QStringLiteral("lobbyClosed")));
    EXPECT_TRUE(late.waitClosed());
    EXPECT_EQ(statusOf(server.port(), link.path()), 404) << "the lobby's link is dead";
    // Ann is player 1 and Cy player 2 now, on the channels they joined with.
    EXPECT_TRUE(server.isConnected(1));
    EXPECT_TRUE(server.isConnected(2));
    // Cy's page now belongs to seat 2, so its press 4 arrives as pressed(2, 4).
    pages[2]->socket.sendTextMessage(QStringLiteral(R"({"press":4})"));
    ASSERT_TRUE(waitUntil([&] { return presses.size() == 1; }));
    EXPECT_EQ(presses.at(0).at(0).toInt(), 2);
    EXPECT_EQ(presses.at(0).at(1).toInt(), 4);
    // A message published to seat 1 reaches Ann's page.
    server.publish(1, R"({"phase":"waiting","name":"Ann"})");
    EXPECT_TRUE(pages[0]->hears(QStringLiteral("waiting")));
}

TEST_F(PhoneLobbyTest, ATwelfthSeatIsTheLastAndTheLobbyKeepsFewPagesWaiting) {
    std::vector<std::unique_ptr<LobbyPage>> pages;
    for (int g = 1; g <= 12; ++g) {
        pages.push_back(std::make_unique<LobbyPage>(link, QStringLiteral("page-number-%1").arg(g)));
        ASSERT_TRUE(pages.back()->hears(QStringLiteral("lobby")));
        pages.back()->join(QStringLiteral("Guest %1").arg(g));
        ASSERT_TRUE(pages.back()->hears(QStringLiteral("joined"))) << g;
    }
    LobbyPage thirteenth(link, QStringLiteral("page-number-13"));
    ASSERT_TRUE(thirteenth.hears(QStringLiteral("lobby")));
    EXPECT_EQ(thirteenth.last()
                  .value(QLatin1String("lobby"))
                  .toObject()
                  .value(QLatin1String("seatsLeft"))
                  .toInt(),
              0);
    // With no seats left, the thirteenth join is refused as full and the guest count stays at 12.
    thirteenth.join(QStringLiteral("Thirteen"));
    ASSERT_TRUE(thirteenth.hears(QStringLiteral("joinRefused")));
    EXPECT_EQ(thirteenth.last().value(QLatin1String("why")).toString(), QStringLiteral("full"));
    EXPECT_EQ(setup.guests().size(), 12);

    // A crowd of pages that never join: the lobby keeps a bounded number, the newest.
    std::vector<std::unique_ptr<LobbyPage>> crowd;
    // Sixty pages open one after another without joining. The lobby keeps at most 48 of them
    // waiting, closing the oldest first, and the twelve seated guests stay connected.
    for (int i = 0; i < 60; ++i) {
        // One after another: one address may only open a few connections at once.
        crowd.push_back(std::make_unique<LobbyPage>(link, QStringLiteral("crowd-page-%1").arg(i)));
        ASSERT_TRUE(crowd.back()->hears(QStringLiteral("lobby"))) << i;
    }
    EXPECT_LE(server.lobbyPages(), 48);
    EXPECT_TRUE(crowd.front()->waitClosed()) << "the one waiting longest went";
    for (int g = 0; g < 12; ++g)
        EXPECT_TRUE(server.isConnected(setup.guests().at(g).seat)) << "guests are not touched";
}
