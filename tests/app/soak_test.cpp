/*
 * Plays two full games in a row through the wizard with five players answering at random from a
 * seeded script. After each question it adds up the points shown, and after each game it compares
 * those sums with the results window. It then checks that resident memory grows by less than 4 MiB
 * between the end of the first game and the end of the second.
 */
#include "tests/support/QuizFixture.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VirtualJoysticks.h"
#include "ui/results/ResultsWindow.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"
#include "ui/wizard/Wizard.h"

#include "ui/wizard/PickList.h"
#include <QApplication>

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <random>

namespace {

// The process's resident memory; -1 when it cannot be read, which fails the check using it.
long residentKilobytes() {
    // /proc/self/status exists only on Linux. Elsewhere the open fails and the memory check fails
    // with it.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            bool number = false;
            // A line reads like "VmRSS:   1234 kB". Dropping the six-character label, trimming and
            // taking the first word leaves "1234".
            const long kilobytes = line.mid(6).trimmed().split(' ').first().toLong(&number);
            return number && kilobytes > 0 ? kilobytes : -1;
        }
    }
    return -1;
}

} // namespace

// Two long games in a row through the wizard, five players answering at random on two key sets
// and three joysticks, driven tick by tick.
class SoakTest : public QuizFixture {
protected:
    // All three virtual pads are attached before any game, so the wizard can assign one to each
    // joystick player.
    void SetUp() override {
        QuizFixture::SetUp();
        for (int i = 0; i < 3; ++i)
            pads.attach();
    }

    void setUpGame() {
        QList<WizardPlayer> players = {{QStringLiteral("Soak1"), QStringLiteral("asdf"), {}},
                                       {QStringLiteral("Soak2"), QStringLiteral("hjkl"), {}}};
        // Each joystick player gets a callback that presses or releases its own pad's button, so
        // the wizard can drive the button assignment.
        for (int pad = 0; pad < 3; ++pad) {
            players.append({QStringLiteral("Soak%1").arg(pad + 3), QString(),
                            [this, pad](int button, bool down) {
                                if (down)
                                    pads.press(pad, button);
                                else
                                    pads.release(pad, button);
                            }});
        }
        // 250 questions of 10 seconds.
        ASSERT_TRUE(startFrom(setUpThroughTheWizard(4, 0, players)));
    }

    // Plays the running game to its end; returns the points shown per player.
    std::array<int, 5> play(std::mt19937& script) {
        std::array<int, 5> shown{};
        for (int q = 1; q <= state().questionCount; ++q) {
            std::array<int, 5> moment{};
            std::array<int, 5> choice{};
            for (int p = 0; p < 5; ++p) {
                // Moments run from −2 to 11 while the loop visits seconds 0 to 11. A negative
                // moment (2 chances in 14) means the player stays silent on that question.
                moment[p] = std::uniform_int_distribution<int>(-2, 11)(script);
                choice[p] = std::uniform_int_distribution<int>(1, 4)(script);
            }
            // The inner loop stops once the answer reveal begins, so later moments of that
            // question are never played.
            for (int second = 0; second <= 11 && !model->revealDelayRunning(); ++second) {
                for (int p = 0; p < 5; ++p) {
                    if (moment[p] != second)
                        continue;
                    // Keyboard players answer with keys 1 to 4, while a pad player's choice of 1
                    // to 4 maps to buttons 0 to 3.
                    if (p < 2)
                        key(p + 1, choice[p]);
                    else
                        pads.press(p - 2, choice[p] - 1);
                }
                // Polling before releasing every button makes each press a single edge, seen only
                // once.
                joysticks.pollWatched();
                for (int j = 1; j <= 3; ++j) {
                    for (int b = 0; b < 4; ++b)
                        pads.release(j - 1, b);
                }
                model->watchQuestion();
                // The clock only ticks while no reveal runs, as it would in the game.
                if (!model->revealDelayRunning())
                    model->clockTick();
            }
            // The first reveal tick shows the points boxes. The first character of each box's text
            // is dropped before reading the number.
            model->revealDelayTick();
            for (int p = 0; p < 5; ++p) {
                if (!pointsBox(p)->isHidden())
                    shown[p] += pointsBox(p)->text().mid(1).toInt();
            }
            // The two further reveal ticks and the watch call move the game on to the next
            // question, which the loop counts on.
            model->revealDelayTick();
            model->revealDelayTick();
            model->watchQuestion();
        }
        return shown;
    }

    VirtualJoysticks pads;
};

TEST_F(SoakTest, TwoGamesOf250QuestionsKeepScoresAndMemory) {
    form->startUp();
    // A fixed seed makes the whole run repeat exactly. The generator is shared by both games, so
    // the second game gets different answers.
    std::mt19937 script(77);
    long residentAfterFirst = 0;
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        setUpGame();
        ASSERT_EQ(state().questionNumber, 1);
        for (int p = 0; p < 5; ++p)
            ASSERT_EQ(scoreBox(p)->text(), QStringLiteral("0"));
        const std::array<int, 5> shown = play(script);
        ResultsWindow* results = openWindow<ResultsWindow>();
        ASSERT_NE(results, nullptr);
        int total = 0;
        for (int p = 0; p < 5; ++p) {
            EXPECT_EQ(
                widgetNamed<QLabel>(results, QStringLiteral("score%1").arg(p + 1))->text().toInt(),
                shown[p])
                << "player " << p + 1;
            total += shown[p];
        }
        // A positive total guards against a run where no answer ever scored, which would make the
        // comparison above meaningless.
        EXPECT_GT(total, 0);
        widgetNamed<QPushButton>(results, QStringLiteral("Close"))->click();
        // Closed windows are deleted through deferred deletion. Flushing it here frees them before
        // memory is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Memory is first read after one full game, so one-time allocations made during the first
        // game don't count as growth.
        if (game == 1)
            residentAfterFirst = residentKilobytes();
    }
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory back on purpose; its leak check covers this build.
    Q_UNUSED(residentAfterFirst);
#else
    const long residentAfterSecond = residentKilobytes();
    ASSERT_GT(residentAfterFirst, 0) << "the resident memory could not be read";
    ASSERT_GT(residentAfterSecond, 0) << "the resident memory could not be read";
    const long growth = residentAfterSecond - residentAfterFirst;
    // 4096 KiB, which is 4 MiB, is the growth allowed over a whole second game of 250 questions.
    EXPECT_LT(growth, 4096) << "resident memory grew by " << growth << " KiB in the second game";
#endif
}
