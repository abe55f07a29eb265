/*
 * Tests the results window and what follows a finished game. The fixture builds a ResultsWindow
 * from a hand-made GameResults of three players. Some tests read that window directly; others
 * delete it, play whole games through QuizFixture's key and finishDelay helpers, and read the
 * window that quiz->resultsWindow() then returns. Further tests cover play again with a phone seat
 * over a websocket, and a hall of fame that is damaged, empty or on a full tmpfs. Printing is also
 * tested: with no default printer the page goes to a PDF, whose text, images and pixels are
 * checked with pdftotext, pdfimages and pdftoppm.
 */
#include "core/ResultsPage.h"
#include "core/Teams.h"
#include "platform/ResultsPrinter.h"
#include "tests/support/QuizFixture.h"
#include "tests/support/TestFiles.h"
#include "ui/results/HallOfFameWindow.h"
#include "ui/results/ResultsWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <QWebSocket>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>

namespace {

// Returns the PDF's text as pdftotext lays it out, so that columns keep their horizontal positions
// and tests can compare character offsets between lines.
QString pdfText(const QString& file) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), file, QStringLiteral("-")});
    // The wait's result is not checked: if the tool is missing or exceeds 20 seconds, whatever
    // output arrived is returned, possibly empty, and the text assertions that follow fail instead
    // of the test hanging.
    pdftotext.waitForFinished(20000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

// Each test starts with `results`, built from 100 questions, 30 seconds, a playlist and players
// P1, P2 and P3 scoring 12, 240 and 7. Tests that drive real games delete it first, so that only
// the window the quiz opens is looked at.
class ResultsWindowTest : public QuizFixture {
protected:
    void SetUp() override {
        QuizFixture::SetUp();
        GameResults game;
        game.questions = 100;
        game.secondsToAnswer = 30;
        game.playlist = QStringLiteral("/music/party.m3u");
        game.names = {QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};
        game.scores = {12, 240, 7};
        results = new ResultsWindow(game, form);
    }
    static QLabel* label(ResultsWindow* window, const QString& name) {
        return widgetNamed<QLabel>(window, name);
    }
    // Rows are addressed by 1-based seat: name(w, 2) asks for the label named "name2", and
    // score(w, 5) for "score5".
    static QLabel* name(ResultsWindow* window, int p) {
        return label(window, QStringLiteral("name%1").arg(p));
    }
    static QLabel* score(ResultsWindow* window, int p) {
        return label(window, QStringLiteral("score%1").arg(p));
    }
    // Buttons are found by the caption passed here, such as "Close" or "Print".
    static void click(ResultsWindow* window, const char* caption) {
        widgetNamed<QPushButton>(window, QString::fromLatin1(caption))->click();
    }
    ResultsWindow* results = nullptr;
};

TEST_F(ResultsWindowTest, RowsFollowPlayerOrderOfTheGameThatEnded) {
    EXPECT_EQ(results->windowTitle(), QStringLiteral("Results"));
    EXPECT_EQ(label(results, QStringLiteral("questions"))->text(), QStringLiteral("100"));
    EXPECT_EQ(label(results, QStringLiteral("answerTime"))->text(), QStringLiteral("30"));
    EXPECT_EQ(label(results, QStringLiteral("playlist"))->text(),
              QStringLiteral("/music/party.m3u"));
    const QString scores[] = {QStringLiteral("12"), QStringLiteral("240"), QStringLiteral("7")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(name(results, i + 1)->isHidden());
        EXPECT_EQ(name(results, i + 1)->text(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_EQ(score(results, i + 1)->text(), scores[i]);
    }
    // The window holds rows past the game's three players; seat 4's name and seat 5's score exist
    // but must stay hidden.
    EXPECT_TRUE(name(results, 4)->isHidden());
    EXPECT_TRUE(score(results, 5)->isHidden());
    // The winner is named; the rows are numbered by seat, and only where filled.
    EXPECT_EQ(label(results, QStringLiteral("winner"))->text(),
              QStringLiteral("P2 wins with 240 points."));
    // Seat numbers are unnamed labels holding a single digit. They are collected and sorted so
    // that the order findChildren returns them in does not matter, and only the three filled seats
    // may show one.
    QStringList numbers;
    for (QLabel* l : results->findChildren<QLabel*>()) {
        if (!l->isHidden() && l->objectName().isEmpty() && l->text().size() == 1 &&
            l->text().at(0).isDigit())
            numbers.append(l->text());
    }
    numbers.sort();
    EXPECT_EQ(numbers,
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_FALSE(windowManagerClose(results));
}

TEST_F(ResultsWindowTest, TheResultsOfAGameStayItsOwnAndCloseRestoresTheIdleLookAfterIt) {
    delete results;
    // The third argument becomes the answer time the window shows below. 1000 points is 50 right
    // answers at 20 each, the same rate that gives 40 for two right answers and 80 for four in the
    // later tests.
    startGame(2, 50, 20);
    for (int q = 1; q <= 50; ++q) {
        key(1, rightAnswer());
        key(2, wrongAnswer());
        finishDelay();
    }
    ResultsWindow* first = quiz->resultsWindow();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(score(first, 1)->text(), QStringLiteral("1000"));
    EXPECT_EQ(score(first, 2)->text(), QStringLiteral("0"));

    // A new game starts while the results stay open; activating them shows the old game still.
    startGame(1, 50, 10);
    key(1, rightAnswer());
    first->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(first));
    EXPECT_EQ(name(first, 2)->text(), QStringLiteral("P2"));
    EXPECT_EQ(score(first, 1)->text(), QStringLiteral("1000"));
    EXPECT_EQ(label(first, QStringLiteral("answerTime"))->text(), QStringLiteral("20"));
    // The page is a fixed layout of PrintLine entries: here the winner sentence is entry 12 and
    // player 1's score line is entry 14.
    const QList<PrintLine> page = first->page();
    EXPECT_EQ(page.at(12).text.trimmed(), QStringLiteral("P1 wins with 1000 points."));
    EXPECT_TRUE(page.at(14).text.endsWith(QStringLiteral("SCORE: 1000")));

    // Their Close leaves the running game on screen, and the phone seats it may use.
    quiz->phones.setAddress(QHostAddress::LocalHost);
    ASSERT_FALSE(quiz->phones.seat(2).isEmpty());
    click(first, "Close");
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_TRUE(model->running());
    EXPECT_TRUE(quiz->phones.isListening());
    // Flushes deleteLater requests so that the closed window is really gone before the next game
    // finishes and opens its own results.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Only player 1 plays this second game of 50 questions.
    for (int q = 1; q <= 50; ++q) {
        key(1, rightAnswer());
        finishDelay();
    }
    // The game's results may play again with its phones; closing them ends the seats.
    ASSERT_NE(quiz->resultsWindow(), nullptr);
    EXPECT_TRUE(quiz->phones.isListening());
    click(quiz->resultsWindow(), "Close");
    EXPECT_TRUE(form->isIdleLook());
    EXPECT_TRUE(gamePanel()->isHidden());
    EXPECT_FALSE(quiz->phones.isListening());
    EXPECT_FALSE(quiz->phones.isSeated(2));
}

TEST_F(ResultsWindowTest, PlayAgainStartsTheSameQuizAtOnceAndNoSongReturnsBeforeAllHavePlayed) {
    delete results;
    // With no song twice on, six songs over two four-question games must use all six before any
    // comes back.
    model->setNoSongTwice(true);
    // Player 2 answers on a phone, which keeps its seat and channel into the next game.
    quiz->phones.setAddress(QHostAddress::LocalHost);
    GameFixture::songList(state(), 6);
    GameFixture::players(state(), 2, 4, 20);
    state().players(2).device = InputDevice::Phone;
    // The channel URL for seat 2 comes from its seat string; the websocket then plays the part of
    // a phone connected to it.
    const QUrl channel = channelOf(quiz->phones.seat(2));
    QWebSocket phone;
    QString phase;
    int question = 0;
    // Each message from the quiz is a JSON view; only its latest phase and question number are
    // kept, for the waits below.
    QObject::connect(&phone, &QWebSocket::textMessageReceived, &phone, [&](const QString& text) {
        const QJsonObject view = QJsonDocument::fromJson(text.toUtf8()).object();
        phase = view.value(QLatin1String("phase")).toString();
        question = view.value(QLatin1String("question")).toInt();
    });
    phone.open(channel);
    ASSERT_TRUE(waitUntil([&] { return quiz->phones.isConnected(2); }));
    // A phone presses a few times a game (a burst of more is cut off as abuse): in the first
    // two questions of each game; later the clock runs out on player 2.
    const auto press = [&](int q, int answer) {
        if (q > 2) {
            for (int t = 0; t <= 21 && model->answersOpen(); ++t)
                model->clockTick();
            return true;
        }
        phone.sendTextMessage(QStringLiteral("{\"press\":%1}").arg(answer));
        return waitUntil([&] { return !model->answersOpen(); });
    };
    model->launchGame();
    QStringList played;
    // The player's last command is "playFile <path>"; cutting the prefix leaves the song's path
    // for the no-repeat checks.
    const auto playing = [&] { return player.last().mid(QStringLiteral("playFile ").size()); };
    for (int q = 1; q <= 4; ++q) {
        played.append(playing());
        key(1, rightAnswer());
        ASSERT_TRUE(press(q, wrongAnswer()));
        finishDelay();
    }
    ASSERT_FALSE(model->running());
    ASSERT_TRUE(waitUntil([&] { return phase == QStringLiteral("over"); }));
    ResultsWindow* first = quiz->resultsWindow();
    ASSERT_NE(first, nullptr);
    auto* playAgain = widgetNamed<QPushButton>(first, QStringLiteral("Play again"));
    ASSERT_NE(playAgain, nullptr);
    EXPECT_TRUE(playAgain->isEnabled());
    EXPECT_EQ(playAgain->accessibleName(), QStringLiteral("Play again"));

    playAgain->click();
    // Play again schedules the results window for deletion; flushing those deletions lets
    // resultsWindow() be seen as null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(quiz->resultsWindow(), nullptr) << "the results make way for the game";
    ASSERT_TRUE(model->running());
    EXPECT_EQ(state().questionNumber, 1);
    EXPECT_EQ(state().questionCount, 4);
    EXPECT_EQ(model->clock(), 20);
    // The new game keeps the old seating, so the second name box still reads P2 and the scores
    // start again at zero.
    EXPECT_EQ(nameBox(1)->text(), QStringLiteral("P2"));
    EXPECT_EQ(scoreBox(0)->text(), QStringLiteral("0"));
    EXPECT_TRUE(model->answersOpen());
    // The phone, never reloaded, is in the new game.
    ASSERT_TRUE(waitUntil([&] { return phase == QStringLiteral("open") && question == 1; }));
    EXPECT_EQ(phone.state(), QAbstractSocket::ConnectedState);
    // The two songs the first game left come first; then every song may come again, said once.
    for (int q = 1; q <= 4; ++q) {
        // Four songs of six were used, so questions 1 and 2 take the two left over, and question 3
        // is the first after every song has played, which its text must say exactly once.
        const bool again = questionBox()->text().contains(QStringLiteral("every song has played"));
        EXPECT_EQ(again, q == 3) << "question " << q << ": " << questionBox()->text().toStdString();
        if (q <= 2) {
            EXPECT_FALSE(played.contains(playing())) << "question " << q;
        }
        played.append(playing());
        key(1, rightAnswer());
        ASSERT_TRUE(press(q, rightAnswer()));
        finishDelay();
    }
    played.removeDuplicates();
    // 4 songs from the first game plus 2 new ones from the second give 6 distinct paths, so the
    // repeats at questions 3 and 4 added none.
    EXPECT_EQ(played.size(), 6);

    // A game set up anew meanwhile: the old results are not to be played again.
    ResultsWindow* second = quiz->resultsWindow();
    ASSERT_NE(second, nullptr);
    // Player 1 answered all four questions right: 80. The phone pressed right in questions 1 and 2
    // and let the clock run out in 3 and 4: 40.
    EXPECT_EQ(score(second, 1)->text(), QStringLiteral("80"));
    EXPECT_EQ(score(second, 2)->text(), QStringLiteral("40")) << "the phone's answers counted";
    EXPECT_TRUE(quiz->phones.isListening());
    // Setting up another game must disable Play again on results that now belong to a game no
    // longer current.
    startGame(1, 50, 10);
    EXPECT_FALSE(widgetNamed<QPushButton>(second, QStringLiteral("Play again"))->isEnabled());
    // An abandoned game leaves nothing to play again: its seats go.
    model->abandon();
    EXPECT_FALSE(quiz->phones.isListening());
    ASSERT_TRUE(waitUntil([&] { return phone.state() == QAbstractSocket::UnconnectedState; }));
}

TEST_F(ResultsWindowTest, AHallOfFameThatCannotBeUsedIsLeftAloneAndSaysWhyOnce) {
    delete results;
    // The Quiz is destroyed before the file is rewritten, so the hall of fame it holds does not
    // have the file open while it is replaced.
    quiz.reset();
    // Companion files with these suffixes are removed so that only the damaged main file is left
    // for the new Quiz to find.
    for (const char* end : {"-wal", "-shm"})
        QFile::remove(HallOfFame::defaultFile() + QLatin1String(end));
    QDir().mkpath(QFileInfo(HallOfFame::defaultFile()).absolutePath());
    QFile damaged(HallOfFame::defaultFile());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not a database\n");
    damaged.close();
    quiz = std::make_unique<Quiz>(player, joysticks);
    quiz->standingsMilliseconds = 0; // the results open with the standings
    form = &quiz->mainWindow;
    model = &quiz->model;
    // Two games are played so that the check below can show the problem was reported once, not
    // once per game.
    for (int game = 0; game < 2; ++game) {
        startGame(1, 2, 20);
        for (int q = 1; q <= 2; ++q) {
            key(1, rightAnswer());
            finishDelay();
        }
        ASSERT_NE(quiz->resultsWindow(), nullptr) << "the results come all the same";
        EXPECT_EQ(score(quiz->resultsWindow(), 1)->text(), QStringLiteral("40"));
        click(quiz->resultsWindow(), "Close");
    }
    ASSERT_EQ(boxes.size(), 1) << "said once";
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("not a database")))
        << boxes[0].text.toStdString();
    // The damaged file must be byte for byte as written: the hall of fame did not overwrite or
    // repair it.
    QFile kept(HallOfFame::defaultFile());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("not a database\n"));
    kept.close();
    QFile::remove(HallOfFame::defaultFile());
}

TEST_F(ResultsWindowTest, FinishedGamesGoToTheHallOfFameAndABetterScoreIsANewRecord) {
    delete results;
    // A hall of fame of this test's own, empty.
    quiz.reset();
    // Removing the main file and its companions gives the rebuilt Quiz an empty hall of fame.
    for (const char* end : {"", "-wal", "-shm"})
        QFile::remove(HallOfFame::defaultFile() + QLatin1String(end));
    quiz = std::make_unique<Quiz>(player, joysticks);
    quiz->standingsMilliseconds = 0; // the results open with the standings
    form = &quiz->mainWindow;
    model = &quiz->model;

    // Player 1 is right only on question 1 (20 points); player 2 is right on the first
    // rightOfPlayer2 questions. play(2) gives P2 40 and play(4) gives P2 80.
    const auto play = [&](int rightOfPlayer2) {
        for (int q = 1; q <= 5; ++q) {
            key(1, q == 1 ? rightAnswer() : wrongAnswer());
            key(2, q <= rightOfPlayer2 ? rightAnswer() : wrongAnswer());
            finishDelay();
        }
        return quiz->resultsWindow();
    };
    startGame(2, 5, 20);
    ResultsWindow* first = play(2);
    ASSERT_NE(first, nullptr);
    // recordPlayer is 0 when no seat set a record; the first game has nothing stored before it to
    // beat.
    EXPECT_EQ(first->recordPlayer(), 0) << "nothing stored before: nothing beaten";
    EXPECT_TRUE(widgetNamed<QLabel>(first, QStringLiteral("New record!"))->isHidden());
    click(first, "Close");

    // Abandoned games are not kept.
    startGame(2, 5, 20);
    key(1, rightAnswer());
    model->abandon();

    startGame(2, 5, 20);
    ResultsWindow* second = play(4);
    ASSERT_NE(second, nullptr);
    // P2's 80 beats the stored best of 40, so seat 2 holds the record and its label shows.
    EXPECT_EQ(second->recordPlayer(), 2);
    EXPECT_FALSE(widgetNamed<QLabel>(second, QStringLiteral("New record!"))->isHidden());
    click(second, "Close");
    EXPECT_TRUE(boxes.isEmpty());

    // File, Hall of fame.
    item({QStringLiteral("File"), QStringLiteral("Hall of fame")})->trigger();
    auto* hall = form->findChild<HallOfFameWindow*>();
    ASSERT_NE(hall, nullptr);
    EXPECT_TRUE(hall->isVisible());
    const QList<QStringList> best = hall->bestRows();
    ASSERT_EQ(best.size(), 1);
    // The best row's first four columns are questions, seconds, name and score: 5, 20, P2, 80.
    EXPECT_EQ(best[0].mid(0, 4), (QStringList{"5", "20", "P2", "80"}));
    const QList<QStringList> last = hall->lastGameRows();
    // Only the two finished games are listed, newest first: 80 and then 40.
    ASSERT_EQ(last.size(), 2);
    EXPECT_EQ(last[0][4], QStringLiteral("P2 (80)"));
    EXPECT_EQ(last[1][4], QStringLiteral("P2 (40)"));
    // Row 1 is the older game, the one in which P2 scored 40.
    QDialog* scores = hall->openGame(1);
    ASSERT_NE(scores, nullptr);
    auto* list = widgetNamed<QTreeWidget>(scores, QStringLiteral("Scores"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("P1"));
    EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("keyboard(1)"));
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("2"));
    scores->close();

    ScratchFolder scratch;
    const QString csv = scratch.path(QStringLiteral("hall.csv"));
    // The save dialog is replaced by a function that returns a fixed path, so export needs no
    // user.
    hall->setSaveFileQuestion([&](QWidget*) { return csv; });
    widgetNamed<QPushButton>(hall, QStringLiteral("Export CSV..."))->click();
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    // The lines are counted by CRLF ends: 1 header plus 2 players in each of 2 games gives 5.
    EXPECT_EQ(exported.readAll().count("\r\n"), 5) << "a header and two players of two games";
    hall->close();
}

TEST_F(ResultsWindowTest, WithoutAPrinterTheErrorOffersAPdfOfTheSamePage) {
    ScratchFolder scratch;
    const QString pdf = scratch.path(QStringLiteral("results.pdf"));
    // The PDF path is given in the same way, so accepting the printer error writes a file without
    // a dialog.
    results->setPdfFileQuestion([&](QWidget*) { return pdf; });
    ASSERT_TRUE(ResultsPrinter::defaultPrinterName().isEmpty()) << "tests run without a printer";
    click(results, "Print");
    ASSERT_EQ(boxes.size(), 1);
    // The error box is a yes/no question, and the fixture answers yes by default, which is why the
    // PDF exists right after.
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::YesNo);
    EXPECT_TRUE(boxes[0].text.startsWith(
        QStringLiteral("Printer error: 482 description: No default printer")))
        << boxes[0].text.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("time to answer: 30 seconds"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("m3u file: /music/party.m3u")));
    // The scores stand in one column: the names are padded in a fixed-width font.
    QList<qsizetype> scoreColumns;
    // Each player line carries "SCORE: "; its offset in the laid-out text is the score column's
    // position on that line.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("SCORE: ")))
            scoreColumns.append(line.indexOf(QStringLiteral("SCORE: ")));
    }
    ASSERT_EQ(scoreColumns.size(), 3) << text.toStdString();
    // Equal offsets on all three lines show that the names were padded to one width.
    EXPECT_EQ(scoreColumns[0], scoreColumns[1]);
    EXPECT_EQ(scoreColumns[1], scoreColumns[2]);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("P2 +SCORE: 240")).match(text).hasMatch());
    EXPECT_TRUE(text.contains(QStringLiteral("https://velkora.example.org/")));

    // Saying No leaves it there; the program goes on.
    answerYes = false;
    click(results, "Print");
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(widgetNamed<QPushButton>(results, QStringLiteral("Print"))->isEnabled());
}

// Twelve players in three teams: every row shown, the teams below them with the winner first, the
// window grown to hold them without anything overlapping, and the printed page says the same.
TEST_F(ResultsWindowTest, TwelvePlayersAndTheirTeamsWinnerFirstOnScreenAndOnPaper) {
    // Twelve players make every row of the window visible, and the last one has a long name that
    // sets the padding width.
    GameResults game;
    game.questions = 10;
    game.secondsToAnswer = 20;
    game.playlist = QStringLiteral("/music/party.m3u");
    game.teams = teams::offeredTeams(3);
    for (int p = 1; p <= 12; ++p) {
        game.names.append(p == 12 ? QStringLiteral("Alexandra Montgomery")
                                  : QStringLiteral("P%1").arg(p));
        game.scores.append(p * 10);
        game.playerTeams.append(
            teams::dealtTo(p, 3)); // Red 1+4+7+10, Blue 2+5+8+11, Green 3+6+9+12
    }
    auto* twelve = new ResultsWindow(game, form);
    for (int p = 1; p <= 12; ++p) {
        EXPECT_FALSE(name(twelve, p)->isHidden()) << p;
        EXPECT_EQ(score(twelve, p)->text().toInt(), p * 10);
    }
    const QStringList winnerFirst{QStringLiteral("Green team"), QStringLiteral("Blue team"),
                                  QStringLiteral("Red team")};
    // Green 3+6+9+12 = 30 times 10 is 300, Blue 2+5+8+11 = 26 gives 260, and Red 1+4+7+10 = 22
    // gives 220.
    const QList<int> totals{300, 260, 220};
    for (int t = 1; t <= 3; ++t) {
        EXPECT_EQ(label(twelve, QStringLiteral("team%1").arg(t))->text(), winnerFirst.at(t - 1));
        EXPECT_EQ(label(twelve, QStringLiteral("teamScore%1").arg(t))->text().toInt(),
                  totals.at(t - 1));
    }
    // Everything shown lies inside the window, nothing over anything else: as played, and with
    // the line that the game could not be kept.
    const auto expectNoOverlap = [&](const char* when) {
        // Gathers every visible label with text, except the record label, and every visible
        // button. It checks each one's bottom edge against the window and each pair for
        // intersection, so n widgets make n(n-1)/2 pair checks.
        SCOPED_TRACE(when);
        std::vector<QWidget*> shown;
        for (QLabel* l : twelve->findChildren<QLabel*>()) {
            if (!l->isHidden() && !l->text().isEmpty() &&
                l->objectName() != QStringLiteral("newRecord"))
                shown.push_back(l);
        }
        for (QPushButton* b : twelve->findChildren<QPushButton*>()) {
            if (!b->isHidden())
                shown.push_back(b);
        }
        for (size_t a = 0; a < shown.size(); ++a) {
            // The window grows downwards (the title is designed a little wider than the window).
            EXPECT_LE(shown[a]->geometry().bottom(), twelve->rect().bottom())
                << shown[a]->objectName().toStdString();
            for (size_t b = a + 1; b < shown.size(); ++b) {
                EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
                    << shown[a]->objectName().toStdString() << " and "
                    << shown[b]->objectName().toStdString();
            }
        }
    };
    EXPECT_EQ(label(twelve, QStringLiteral("winner"))->text(),
              QStringLiteral("Green team wins with 300 points."));
    expectNoOverlap("as played");
    EXPECT_LT(twelve->height(), 720) << "fits a small screen";
    // The not-kept text adds a line, so the window may grow; the height limit is raised from 720
    // to 768 for it.
    twelve->showNotKept(QStringLiteral("The disk that holds \"/home/anna/.local\" is full."));
    expectNoOverlap("not kept");
    EXPECT_LT(twelve->height(), 768) << "fits a small screen";
    // Scaled up as for full screen, it still stands inside its screen, buttons and all.
    const QRect room = form->screen()->availableGeometry();
    // At each scale the window must still fit the screen's available area and keep its widgets
    // apart.
    for (const double factor : {1.0, 1.8, 3.0}) {
        twelve->setScale(factor);
        EXPECT_LE(twelve->height(), room.height()) << factor;
        EXPECT_LE(twelve->width(), room.width()) << factor;
        expectNoOverlap("scaled");
    }

    ScratchFolder scratch;
    const QString pdf = scratch.path(QStringLiteral("twelve.pdf"));
    twelve->setPdfFileQuestion([&](QWidget*) { return pdf; });
    click(twelve, "Print");
    const QString text = pdfText(pdf);
    // Short names are followed by several spaces, while the long twelfth name is followed by just
    // one: the padding follows the longest name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("P11 +SCORE: 110")).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Alexandra Montgomery SCORE: 120")));
    const qsizetype teamsAt = text.indexOf(QStringLiteral("TEAMS"));
    // The TEAMS heading must come after the last player row.
    ASSERT_GT(teamsAt, text.indexOf(QStringLiteral("Alexandra Montgomery")));
    qsizetype last = teamsAt;
    // Each team line is searched from the heading onward, and each must start after the one before
    // it, which proves the winner-first order on paper.
    for (int t = 0; t < 3; ++t) {
        const QRegularExpressionMatch line =
            QRegularExpression(winnerFirst.at(t) + QStringLiteral(" +SCORE: %1").arg(totals.at(t)))
                .match(text, teamsAt);
        ASSERT_TRUE(line.hasMatch()) << winnerFirst.at(t).toStdString();
        EXPECT_GT(line.capturedStart(), last) << "the winner first";
        last = line.capturedStart();
    }
    twelve->close();
}

TEST_F(ResultsWindowTest, ThePrintedLogoIsDrawnAsVectorsNotAStretchedPicture) {
    ScratchFolder scratch;
    const QString pdf = scratch.path(QStringLiteral("results.pdf"));
    results->setPdfFileQuestion([&](QWidget*) { return pdf; });
    click(results, "Print");
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess images;
    // pdfimages -list prints a table of the embedded raster images in the PDF.
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(images.waitForFinished(20000));
    // The listing has two header lines, then one line per image on the page.
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Exactly the two header lines means no raster image is on the page, so the logo is not a
    // bitmap.
    EXPECT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();

    // And the logo is there: the same page printed without it looks different where it stands.
    const QString bare = scratch.path(QStringLiteral("bare.pdf"));
    ResultsPrinter::Failure failure;
    // The same page is printed straight through ResultsPrinter with an empty second argument,
    // giving a version to compare against.
    ASSERT_TRUE(ResultsPrinter().printToPdf(results->page(), {}, bare, failure));
    // Renders page 1 at 40 dpi; with -singlefile, pdftoppm names the output file plus ".png",
    // which is then loaded.
    const auto rendered = [&](const QString& file) {
        QProcess render;
        render.start(QStringLiteral("pdftoppm"),
                     {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"),
                      QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                      file, file});
        EXPECT_TRUE(render.waitForFinished(20000));
        return QImage(file + QStringLiteral(".png"));
    };
    const QImage withLogo = rendered(pdf);
    const QImage without = rendered(bare);
    ASSERT_FALSE(withLogo.isNull());
    ASSERT_EQ(withLogo.size(), without.size());
    // The logo's place on the page: 300 twips in from the printable area's corner, 1100 by 500.
    int inked = 0;
    // Only the top quarter of the left half of the rendered page is compared, where the logo
    // stands. More than 50 differing pixels means something was drawn there.
    for (int y = 0; y < withLogo.height() / 4; ++y) {
        for (int x = 0; x < withLogo.width() / 2; ++x)
            inked += withLogo.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(inked, 50) << "no logo was drawn";
}

namespace {

// A tiny disk of its own over a folder, for as long as it lives: a tmpfs of 256 KiB. Mounting
// needs the right to; without it the test says it is skipped.
class TinyDisk {
public:
    // The mount succeeds only when the process may mount; on failure, errno's text is kept for the
    // skip message.
    explicit TinyDisk(const QString& folder) : m_folder(QFile::encodeName(folder)) {
        m_mounted = ::mount("velkora-test", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                            "size=256k,mode=0700") == 0;
        if (!m_mounted)
            m_why = std::strerror(errno);
    }
    // If a normal unmount fails, for example while a file is still open there, a lazy detach is
    // used so the test still leaves the folder unmounted.
    ~TinyDisk() {
        if (m_mounted && ::umount(m_folder.constData()) != 0)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    // Copying is forbidden because each copy would try to unmount the same folder in its
    // destructor.
    TinyDisk(const TinyDisk&) = delete;
    TinyDisk& operator=(const TinyDisk&) = delete;
    bool mounted() const { return m_mounted; }
    const char* why() const { return m_why; }
    // Writes into the folder until the disk takes no more.
    void fill() const {
        QFile filler(QFile::decodeName(m_folder) + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'x');
        // Stops at the first short write or failed flush, that is, once the 256 KiB tmpfs is full;
        // a failed open writes nothing.
        while (filler.write(block) == block.size() && filler.flush()) {
        }
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    const char* m_why = "";
};

} // namespace

// The disk that holds the hall of fame is full when a game ends: the results window says so in
// a host's words, and saves the game's scores as CSV elsewhere, a name that a spreadsheet would
// run as a formula made harmless.
TEST_F(ResultsWindowTest, AGameAFullDiskCannotKeepIsSaidAndItsScoresSavedElsewhere) {
    delete results;
    quiz.reset();
    const QString folder = QFileInfo(HallOfFame::defaultFile()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(folder));
    // The tmpfs is mounted over the hall of fame's folder before the Quiz is built, so the hall of
    // fame's file lives on the tiny disk.
    TinyDisk disk(folder);
    if (!disk.mounted())
        GTEST_SKIP() << "SKIPPED LOUDLY: a full disk needs a tmpfs, and mounting one was refused ("
                     << disk.why() << ")";
    quiz = std::make_unique<Quiz>(player, joysticks);
    quiz->standingsMilliseconds = 0; // the results open with the standings
    form = &quiz->mainWindow;
    model = &quiz->model;
    // The hall of fame is opened before the disk is filled, so opening succeeds and only storing
    // the finished game meets the full disk.
    ASSERT_TRUE(quiz->hallOfFame.open());
    disk.fill();

    startGame(2, 5, 20);
    // The name is changed after the game starts so that the stored and exported scores carry this
    // name, which begins with an equals sign.
    state().players(1).name = QStringLiteral("=HYPERLINK(\"http://x\")");
    for (int q = 1; q <= 5; ++q) {
        key(1, rightAnswer());
        key(2, wrongAnswer());
        finishDelay();
    }
    ResultsWindow* ended = quiz->resultsWindow();
    ASSERT_NE(ended, nullptr);
    const QString said = ended->notKeptText();
    EXPECT_TRUE(said.contains(QStringLiteral("is full"))) << said.toStdString();
    // The message must describe a full disk and not the text used when another copy holds the hall
    // of fame.
    EXPECT_FALSE(said.contains(QStringLiteral("Another copy"))) << said.toStdString();
    auto* save = widgetNamed<QPushButton>(ended, QStringLiteral("Save scores as CSV"));
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isVisible());

    ScratchFolder elsewhere;
    const QString csv = elsewhere.path(QStringLiteral("scores.csv"));
    ended->setCsvFileQuestion([&](QWidget*) { return csv; });
    save->click();
    QFile saved(csv);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = saved.readAll().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("Game,Ended,Source")) << lines[0].toStdString();
    // In the CSV the name is quoted, its inner quotes are doubled, and an apostrophe goes before
    // the equals sign.
    EXPECT_TRUE(lines[1].contains(",\"'=HYPERLINK(\"\"http://x\"\")\",")) << lines[1].toStdString();
    const QByteArray firstScore = "," + QByteArray::number(ended->results().scores.at(0)) + ",";
    // The score is checked to be positive so that finding it between commas does not pass on a
    // zero.
    EXPECT_GT(ended->results().scores.at(0), 0);
    EXPECT_TRUE(lines[1].contains(firstScore)) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains(",P2,")) << lines[2].toStdString();
    quiz.reset(); // the hall of fame lets go of the tiny disk before it goes
}

TEST_F(ResultsWindowTest, AShowsRoundScoresStandBesideTheTotalsOnScreenAndOnPaper) {
    GameResults game;
    game.questions = 20;
    game.secondsToAnswer = 20;
    game.playlist = QStringLiteral("/music/party.m3u");
    game.rounds = Show::offered();
    game.names = {QStringLiteral("Anna"), QStringLiteral("Bo")};
    game.scores = {60, 75};
    // Each row of round scores sums to its total: 10+20+30+0 = 60 and 40+5+0+30 = 75.
    game.roundScores = {{10, 20, 30, 0}, {40, 5, 0, 30}};
    auto* window = new ResultsWindow(game, form);
    EXPECT_EQ(label(window, QStringLiteral("rounds1"))->text(), QStringLiteral("10 + 20 + 30 + 0"));
    EXPECT_EQ(label(window, QStringLiteral("rounds2"))->text(), QStringLiteral("40 + 5 + 0 + 30"));
    // With only two players, the third round row stays hidden.
    EXPECT_TRUE(label(window, QStringLiteral("rounds3"))->isHidden());
    // The round scores stand between each name and its total, over neither.
    for (int p = 1; p <= 2; ++p) {
        const QRect rounds = label(window, QStringLiteral("rounds%1").arg(p))->geometry();
        EXPECT_FALSE(rounds.intersects(name(window, p)->geometry())) << p;
        EXPECT_FALSE(rounds.intersects(score(window, p)->geometry())) << p;
    }
    // Kept in the hall of fame, the show's game lists the round scores with its players.
    ASSERT_TRUE(quiz->hallOfFame.open()) << quiz->hallOfFame.whyUnavailable().toStdString();
    game.names = {QStringLiteral("Anna"), QStringLiteral("Bo")};
    // Devices are set only for storing, since the hall of fame lists each player's input device.
    game.devices = {InputDevice::KeySet1, InputDevice::Phone};
    ASSERT_TRUE(quiz->hallOfFame.store(game));
    auto* hall = new HallOfFameWindow(quiz->hallOfFame, form);
    QDialog* details = hall->openGame(0);
    ASSERT_NE(details, nullptr);
    auto* list = widgetNamed<QTreeWidget>(details, QStringLiteral("Scores"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(3), QStringLiteral("Rounds"));
    // Row 1 is the second player: column 3 holds the rounds text and column 2 holds the total.
    EXPECT_EQ(list->topLevelItem(1)->text(3), QStringLiteral("40 + 5 + 0 + 30"));
    EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("75"));
    details->close();
    hall->close();

    ScratchFolder scratch;
    const QString pdf = scratch.path(QStringLiteral("show.pdf"));
    window->setPdfFileQuestion([&](QWidget*) { return pdf; });
    click(window, "Print");
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("rounds: 1 Warm-up, 2 Name the artist, 3 Which "
                                             "year?, 4 All or nothing")))
        << text.toStdString();
    // On paper the round scores follow the total in parentheses, after the padded name.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Bo +SCORE: 75 +\\(40 \\+ 5 \\+ 0 \\+ 30\\)"))
                    .match(text)
                    .hasMatch())
        << text.toStdString();
    window->close();
}
