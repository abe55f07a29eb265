/*
 * Drives a show game end to end through the fixture's helpers. The settings step switches from the
 * classic game to a show, and the rounds window trims, reorders and shortens its rounds. The
 * player and controls steps are filled in, and the game is started from the loading window. Play
 * then checks each round's title card on the main screen, the stake chosen with an answer key
 * before round 2, and the per-round scores listed in the results window.
 */
#include "tests/support/QuizFixture.h"
#include "ui/results/ResultsWindow.h"
#include "ui/wizard/RoundsWindow.h"

#include <QComboBox>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

// A show set up in the settings step and played through: its rounds edited and remembered, each
// round's title card on the main screen, the stakes, and the round scores in the results.
class ShowSetupTest : public QuizFixture {
protected:
    // Each test starts with the show not chosen and the offered rounds remembered, so the counts
    // checked below do not depend on what an earlier test remembered.
    void SetUp() override {
        QuizFixture::SetUp();
        QuizSetup::chooseShow(false);
        Show::remember(Show::offered());
        form->show();
    }
    // Looks up a cell's editor in the rounds table; qobject_cast gives null when that cell holds
    // no widget of the asked type.
    template <typename Widget> Widget* cell(RoundsWindow* window, int row, int column) {
        auto* table = widgetNamed<QTableWidget>(window, QStringLiteral("Rounds of the show"));
        return qobject_cast<Widget*>(table->cellWidget(row, column));
    }
    QLabel* mainLabel(const QString& name) const { return widgetNamed<QLabel>(form, name); }
};

TEST_F(ShowSetupTest, RoundsAreEditedRememberedAndPlayedWithTheirTitleCards) {
    SettingsStep* settings = settingsStepWithDemoPlaylist();
    ASSERT_NE(settings, nullptr);
    auto* game = widgetNamed<QComboBox>(settings, QStringLiteral("Game"));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->currentText(), QStringLiteral("Classic")) << "the classic game by default";
    auto* rounds = widgetNamed<QPushButton>(settings, QStringLiteral("Rounds..."));
    EXPECT_FALSE(rounds->isEnabled());
    // Index 1 is the show game: it enables Rounds, and the show line reads 4 rounds of 20
    // questions in all.
    game->setCurrentIndex(1);
    EXPECT_TRUE(rounds->isEnabled());
    EXPECT_FALSE(widgetNamed(settings, QStringLiteral("Quiz length"))->isEnabled())
        << "a show's length is its rounds'";
    EXPECT_EQ(widgetNamed<QLabel>(settings, QStringLiteral("showLine"))->text(),
              QStringLiteral("4 rounds, 20 questions"));

    // Two rounds of one question: Point builder, then High stakes.
    rounds->click();
    auto* window = openWindow<RoundsWindow>();
    ASSERT_NE(window, nullptr);
    auto* table = widgetNamed<QTableWidget>(window, QStringLiteral("Rounds of the show"));
    // Removing row 1 twice drops the second and third of the four rounds, leaving the first and
    // the last.
    for (int removed = 0; removed < 2; ++removed) {
        table->setCurrentCell(1, 0);
        widgetNamed<QPushButton>(window, QStringLiteral("Remove"))->click();
    }
    ASSERT_EQ(table->rowCount(), 2);
    // The second (All or nothing) moves up, then back down: order follows.
    table->setCurrentCell(1, 0);
    widgetNamed<QPushButton>(window, QStringLiteral("Up"))->click();
    EXPECT_EQ(window->rounds().at(0).name, QStringLiteral("All or nothing"));
    widgetNamed<QPushButton>(window, QStringLiteral("Down"))->click();
    EXPECT_EQ(window->rounds().at(0).name, QStringLiteral("Warm-up"));
    // Column 3 holds each round's question count; one question per round makes 2 in all.
    for (int row = 0; row < 2; ++row)
        cell<QSpinBox>(window, row, 3)->setValue(1);
    widgetNamed<QPushButton>(window, QStringLiteral("OK"))->click();
    EXPECT_EQ(widgetNamed<QLabel>(settings, QStringLiteral("showLine"))->text(),
              QStringLiteral("2 rounds, 2 questions"));
    ASSERT_EQ(Show::remembered().size(), 2) << "the rounds are remembered";
    EXPECT_TRUE(QuizSetup::showChosen());

    widgetNamed<QPushButton>(settings, QStringLiteral("Next"))->click();
    auto* step = openWindow<PlayerSetupStep>();
    ASSERT_NE(step, nullptr);
    widgetNamed<QRadioButton>(step, QStringLiteral("One player"))->click();
    widgetNamed<QLineEdit>(step, QStringLiteral("Your name"))->setText(QStringLiteral("Quizzer"));
    widgetNamed<QPushButton>(step, QStringLiteral("Next"))->click();
    typeInto(openWindow<ControlsWindow>(), QStringLiteral("zxcv"));
    LoadingWindow* loading = openWindow<LoadingWindow>();
    ASSERT_TRUE(startFrom(loading));

    // Round 1's card over the question, until Enter.
    EXPECT_EQ(state().questionCount, 2);
    ASSERT_NE(mainLabel(QStringLiteral("Round 1 of 2")), nullptr);
    EXPECT_TRUE(mainLabel(QStringLiteral("Round 1 of 2"))->isVisible());
    EXPECT_NE(mainLabel(QStringLiteral("Warm-up")), nullptr);
    EXPECT_NE(mainLabel(QStringLiteral("Every right answer scores 10, however fast.")), nullptr);
    // Enter on the key catcher dismisses the card, and only then does question 1 take the screen.
    QTest::keyClick(keyCatcher(), Qt::Key_Return);
    EXPECT_FALSE(mainLabel(QStringLiteral("Round 1 of 2"))->isVisible());
    EXPECT_EQ(questionBox()->text(), QStringLiteral("1 ~ What artist/song?"));
    key(1, rightAnswer());
    EXPECT_EQ(pointsBox(0)->text(), QStringLiteral("+10"));
    finishDelay();

    // Round 2's card shows the standings so far; then the stakes.
    ASSERT_TRUE(mainLabel(QStringLiteral("Round 2 of 2"))->isVisible());
    EXPECT_NE(mainLabel(QStringLiteral("Standings so far\n1st\u00a0Quizzer\u00a010")), nullptr);
    // Moving past round 2's card leads into staking rather than straight to question 2.
    model->continueShow();
    ASSERT_TRUE(model->staking());
    EXPECT_EQ(questionBox()->text(), QStringLiteral("High stakes: stake with your answer buttons"));
    EXPECT_EQ(answerBox(3)->text(), QStringLiteral("Stake 20 points"));
    // The offer is 20 points; the third key stakes three quarters of it, 15, and ends staking.
    quiz->keySets.keyPressed(QStringLiteral("c")); // the third key: three quarters
    ASSERT_FALSE(model->staking());
    EXPECT_EQ(pointsBox(0)->text(), QStringLiteral("Stake 15"));
    EXPECT_EQ(questionBox()->text(), QStringLiteral("2 ~ What artist/song?"));
    // The wrong answer takes 10, shown with a minus sign, bringing the score from 10 to 0.
    key(1, wrongAnswer());
    EXPECT_EQ(pointsBox(0)->text(), QStringLiteral("\u221210"));
    EXPECT_EQ(scoreBox(0)->text(), QStringLiteral("0"));
    finishDelay();

    auto* results = openWindow<ResultsWindow>();
    ASSERT_NE(results, nullptr);
    // rounds1 lists player 1's points per round, joined by plus signs.
    EXPECT_EQ(widgetNamed<QLabel>(results, QStringLiteral("rounds1"))->text(),
              QStringLiteral("10 + -10"));
}
