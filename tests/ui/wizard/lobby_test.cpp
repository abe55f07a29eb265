/*
 * Walks the setup wizard on the main form to the phone lobby and checks what the LobbyPanel shows
 * and what the game gets when it starts. Guests join through LobbyPage clients opened on the phone
 * server's lobby link. SetUp resets the remembered phones-join and teams choices, binds the phone
 * server to localhost and shows the form. playerSetupWithPhonesJoining reaches the player setup
 * with the phones-join box ticked. joinGuests keeps every page in pages in join order, so a test
 * can later read what a given guest's phone heard, while namesShown reads the panel's player
 * labels.
 */
#include "core/Teams.h"
#include "tests/support/LobbyPage.h"
#include "tests/support/QuizFixture.h"
#include "ui/wizard/LobbyPanel.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>

#include <memory>
#include <vector>

// Guests join from their phones on the main screen; the quiz master starts from there.
class LobbyTest : public QuizFixture {
protected:
    // The phones-join and teams choices are remembered between runs, as the last test checks, so
    // both are switched off here to give every test the same start.
    void SetUp() override {
        QuizFixture::SetUp();
        // Each test starts from the choices of a first run.
        QuizSetup::choosePhonesJoin(false);
        teams::choose(false);
        quiz->phones.setAddress(QHostAddress::LocalHost);
        quiz->phones.setPort(0);
        form->show();
    }

    // Wizard, the demo playlist, Next, and "Phones join by themselves" in the player setup.
    PlayerSetupStep* playerSetupWithPhonesJoining() {
        // Returns null at whichever step fails, so callers assert on the result. A missing
        // checkbox is only reported by EXPECT_NE, and the step is still returned.
        SettingsStep* settings = settingsStepWithDemoPlaylist();
        if (!settings)
            return nullptr;
        widgetNamed<QPushButton>(settings, QStringLiteral("Next"))->click();
        auto* step = openWindow<PlayerSetupStep>();
        if (!step)
            return nullptr;
        step->checkDevices();
        auto* choice = widgetNamed<QCheckBox>(step, QStringLiteral("Phones join by themselves"));
        EXPECT_NE(choice, nullptr);
        if (choice)
            choice->click();
        return step;
    }
    // Null unless the panel exists and is visible, so null also covers a lobby kept hidden behind
    // another step.
    LobbyPanel* lobby() const {
        auto* panel = form->findChild<LobbyPanel*>();
        return panel && panel->isVisible() ? panel : nullptr;
    }
    // Texts of the labels named lobbyPlayer, in the order findChildren returns them; empty when no
    // lobby shows.
    QStringList namesShown() const {
        QStringList names;
        if (LobbyPanel* panel = lobby()) {
            for (QLabel* label : panel->findChildren<QLabel*>(QStringLiteral("lobbyPlayer")))
                names.append(label->text());
        }
        return names;
    }
    // Each page gets an id of the current page count plus 10000: the first guest is "page-10000",
    // the second "page-10001". Each page must hear "lobby" before it joins and "joined" after. An
    // ASSERT failure returns from joinGuests only.
    void joinGuests(const QStringList& names) {
        const QUrl link = quiz->phones.lobbyLink();
        for (const QString& name : names) {
            pages.push_back(std::make_unique<LobbyPage>(
                link, QStringLiteral("page-") + QString::number(pages.size() + 10000)));
            ASSERT_TRUE(pages.back()->hears(QStringLiteral("lobby"))) << name.toStdString();
            pages.back()->join(name, "woman");
            ASSERT_TRUE(pages.back()->hears(QStringLiteral("joined"))) << name.toStdString();
        }
    }

    // Owning the pages keeps their sockets open for the whole test. pages[i] is the i-th guest
    // joined, counting from 0.
    std::vector<std::unique_ptr<LobbyPage>> pages;
};

// Teams on, one player at this computer on the keyboard, then eleven phone guests fill all twelve
// seats. One guest is removed and the game starts with eleven.
TEST_F(LobbyTest, TwelvePlayersFillTheLobbyReadableInFullScreenOneIsRemovedAndTheGameStarts) {
    teams::choose(true);
    PlayerSetupStep* step = playerSetupWithPhonesJoining();
    ASSERT_NE(step, nullptr);
    // One player at this computer first, as ever.
    widgetNamed<QRadioButton>(step, QStringLiteral("One player"))->click();
    widgetNamed<QLineEdit>(step, QStringLiteral("Your name"))->setText(QStringLiteral("Host"));
    widgetNamed<QPushButton>(step, QStringLiteral("Next"))->click();
    auto* controls = openWindow<ControlsWindow>();
    ASSERT_NE(controls, nullptr);
    typeInto(controls, QStringLiteral("zxcv"));
    // Flushes the finished Controls window's deferred deletion before waiting for the lobby to
    // come to the front.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil([&] { return lobby() != nullptr; }));
    EXPECT_TRUE(step->isHidden());
    EXPECT_EQ(openWindow<ControlsWindow>(), nullptr);
    EXPECT_EQ(quiz->wizard.frontStep(), lobby());

    LobbyPanel* panel = lobby();
    auto* link = widgetNamed<QLineEdit>(panel, QStringLiteral("Join link"));
    ASSERT_NE(link, nullptr);
    // The link box must show the server's lobby link, and the QR code, saved here at its own size,
    // must decode to the same text.
    EXPECT_EQ(link->text(), quiz->phones.lobbyLink().toString());
    // As a phone's camera sees the code: read by a barcode reader, it is the link.
    const QPixmap code = widgetNamed<QLabel>(panel, QStringLiteral("Join QR code"))->pixmap();
    ASSERT_FALSE(code.isNull());
    ScratchFolder scratch;
    const QString picture = scratch.path(QStringLiteral("code.png"));
    ASSERT_TRUE(code.save(picture));
    QProcess reader;
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--quiet"), QStringLiteral("--raw"),
                                             QStringLiteral("-Sqrcode.enable"), picture});
    ASSERT_TRUE(reader.waitForFinished(20000)) << "zbarimg (Debian's zbar-tools) is needed";
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()).trimmed(), link->text());
    EXPECT_EQ(namesShown(), QStringList{QStringLiteral("Host")});

    // Eleven guests with names of twenty characters.
    QStringList guests;
    for (int g = 1; g <= 11; ++g)
        guests.append(QStringLiteral("Guest with a name %1").arg(g, 2, 10, QLatin1Char('0')));
    ASSERT_EQ(guests.front().size(), 20);
    joinGuests(guests);
    ASSERT_TRUE(waitUntil([&] { return namesShown().size() == 12; }));
    // mid(1) skips the local player, who is always listed first.
    EXPECT_EQ(namesShown().mid(1), guests);
    EXPECT_NE(widgetNamed<QLabel>(panel, QStringLiteral("Players: 12 of 12")), nullptr);

    // From the sofa: a code of a quarter of the screen's height or more, every name whole at
    // 16 px or more, every row and button on the screen.
    form->setFullScreenMode(true);
    const QRect screen = form->screen()->geometry();
    // In full screen the panel must take at least nine tenths of the screen height; on a
    // 1080-pixel screen that is 972. The code's side must then be at least 1080 / 4 = 270.
    ASSERT_TRUE(waitUntil([&] { return panel->height() >= screen.height() * 9 / 10; }))
        << panel->height();
    EXPECT_GE(panel->codeSide(), screen.height() / 4);
    const QList<QLabel*> rows = panel->findChildren<QLabel*>(QStringLiteral("lobbyPlayer"));
    ASSERT_EQ(rows.size(), 12);
    for (QLabel* row : rows) {
        EXPECT_GE(row->font().pixelSize(), 16) << row->text().toStdString();
        EXPECT_GE(row->width(), row->fontMetrics().horizontalAdvance(row->text()))
            << row->text().toStdString();
        // The row's origin is mapped into panel coordinates, so the containment check uses a
        // single coordinate system.
        const QRect where(row->mapTo(panel, QPoint(0, 0)), row->size());
        EXPECT_TRUE(panel->rect().contains(where)) << row->text().toStdString();
    }
    for (const QString& button :
         {QStringLiteral("Start"), QStringLiteral("Back"), QStringLiteral("Cancel")}) {
        auto* b = widgetNamed<QPushButton>(panel, button);
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(panel->rect().contains(QRect(b->mapTo(panel, QPoint(0, 0)), b->size())));
    }

    // The quiz master takes the fifth guest out: gone from the screen, told on the phone.
    widgetNamed<QPushButton>(panel, QStringLiteral("Remove ") + guests.at(4))->click();
    // The guest at index 4 is the fifth guest, pages[4], which must hear "removed".
    ASSERT_TRUE(waitUntil([&] { return namesShown().size() == 11; }));
    EXPECT_FALSE(namesShown().contains(guests.at(4)));
    EXPECT_TRUE(pages[4]->hears(QStringLiteral("removed")));

    // Start brings up the loading window; startFrom then drives it until the game begins.
    widgetNamed<QPushButton>(panel, QStringLiteral("Start"))->click();
    LoadingWindow* loading = openWindow<LoadingWindow>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(lobby(), nullptr) << "the lobby waits behind the loading, for Back";
    ASSERT_TRUE(startFrom(loading));
    EXPECT_FALSE(quiz->wizard.isOpen());
    ASSERT_EQ(state().playerCount, 11);
    EXPECT_EQ(state().players(1).name, QStringLiteral("Host"));
    EXPECT_EQ(state().players(2).name, guests.at(0));
    // Seats close up around the removed guest: the local player is seat 1, guests 01 to 04 take
    // seats 2 to 5, and guest 06, guests.at(5), takes seat 6.
    EXPECT_EQ(state().players(6).name, guests.at(5)) << "the removed guest's seat is closed up";
    EXPECT_EQ(state().players(6).gender, Gender::Female);
    EXPECT_TRUE(state().usesPhone(6));
    EXPECT_NE(state().players(6).team, 0);
    // The guests' phones follow the game on the channels they joined with, and answer.
    EXPECT_TRUE(pages[5]->hears(QStringLiteral("open")));
    // pages[5] is the phone for seat 6. It sends answer 2 as raw JSON and waits until the last
    // message heard has phase "answered".
    pages[5]->socket.sendTextMessage(QStringLiteral(R"({"press":2})"));
    ASSERT_TRUE(waitUntil([&] {
        return pages[5]->heard.back().value(QLatin1String("phase")) == QLatin1String("answered");
    }));
    EXPECT_EQ(pages[5]->heard.back().value(QLatin1String("answer")).toInt(), 2);
}

// With "Only phones" no local player is set up first, so "Open the lobby" appears and leads
// straight to the lobby. Start stays disabled until a guest joins.
TEST_F(LobbyTest, OnlyPhonesOpensTheLobbyBackKeepsItsGuestsAndCancelClosesIt) {
    PlayerSetupStep* step = playerSetupWithPhonesJoining();
    ASSERT_NE(step, nullptr);
    auto* open = widgetNamed<QPushButton>(step, QStringLiteral("Open the lobby"));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isVisible()) << "a player here comes first unless there is none";
    widgetNamed<QRadioButton>(step, QStringLiteral("Only phones"))->click();
    ASSERT_TRUE(open->isVisible());
    EXPECT_FALSE(widgetNamed(step, QStringLiteral("Player 1:"))->isVisible());
    open->click();
    ASSERT_NE(lobby(), nullptr);
    auto* start = widgetNamed<QPushButton>(lobby(), QStringLiteral("Start"));
    EXPECT_FALSE(start->isEnabled()) << "nobody has joined";
    joinGuests({QStringLiteral("Pia")});
    ASSERT_TRUE(waitUntil([&] { return start->isEnabled(); }));

    // Back hides the lobby but keeps the server seating guests, so a guest joined meanwhile is
    // listed when the lobby opens again.
    widgetNamed<QPushButton>(lobby(), QStringLiteral("Back"))->click();
    EXPECT_EQ(lobby(), nullptr);
    EXPECT_TRUE(step->isVisible());
    // The lobby's link still seats guests meanwhile.
    joinGuests({QStringLiteral("Quinn")});
    open->click();
    ASSERT_NE(lobby(), nullptr);
    EXPECT_EQ(namesShown(), (QStringList{QStringLiteral("Pia"), QStringLiteral("Quinn")}));

    // Cancel ends the whole setup: the panel is deleted, every phone's socket closes and the
    // server stops listening, while the phones-join choice is kept.
    widgetNamed<QPushButton>(lobby(), QStringLiteral("Cancel"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(waitUntil([&] { return !quiz->wizard.isOpen(); }));
    EXPECT_EQ(form->findChild<LobbyPanel*>(), nullptr);
    EXPECT_TRUE(pages[0]->waitClosed()) << "the phones of a cancelled setup are let go";
    EXPECT_FALSE(quiz->phones.isListening());
    EXPECT_TRUE(QuizSetup::phonesJoinChosen()) << "the choice is remembered";
}
