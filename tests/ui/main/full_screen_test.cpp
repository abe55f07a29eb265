/*
 * Checks the main window's full-screen mode. A scale factor is fitted to the screen and applied to
 * every widget's geometry and font as one picture. Twelve players in three or four teams must fit,
 * a menu item is bound to F11 and kept in the settings, and the results window is sized by the
 * same factor. Each test captures the windowed design first, switches to full screen, calls fitTo
 * with a chosen screen size and compares the result. Switching back must restore the windowed
 * design exactly.
 */
#include "core/Teams.h"
#include "tests/support/GameFixture.h"
#include "tests/support/QuizFixture.h"
#include "ui/main/AnswerFrame.h"
#include "ui/main/KeyCatcher.h"
#include "ui/results/ResultsWindow.h"

#include <QAction>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include <cmath>

namespace {

// One widget as designed. It holds its geometry in the window before any scaling and its font size
// in points. Qt reports -1 for a font sized in pixels, so such widgets skip the font check.
struct Element {
    QWidget* widget;
    QRect windowed;
    double points;
};

// The window's elements as the party sees them.
std::vector<Element> elements(MainWindow* form) {
    // Gathers thirty-seven widgets by name: four fixed ones, a box and a digit for each of the
    // four answers, and five parts for each of the five player slots.
    std::vector<QWidget*> widgets;
    for (const char* name : {"Time left", "Question", "Volume", "smallLogo"})
        widgets.push_back(widgetNamed(form, QString::fromLatin1(name)));
    for (int i = 1; i <= 4; ++i) {
        widgets.push_back(widgetNamed(form, QStringLiteral("Answer %1").arg(i)));
        widgets.push_back(widgetNamed(form, QStringLiteral("Answer %1 number").arg(i)));
    }
    for (int p = 1; p <= 5; ++p) {
        for (const QString& part :
             {QStringLiteral("Player %1 name"), QStringLiteral("answerFrame%1"),
              QStringLiteral("Player %1 picture"), QStringLiteral("Player %1 points"),
              QStringLiteral("Player %1 score")})
            widgets.push_back(widgetNamed(form, part.arg(p)));
    }
    std::vector<Element> result;
    for (QWidget* w : widgets) {
        // A missing widget fails the test here and is left out, so the later loops never
        // dereference null.
        EXPECT_NE(w, nullptr);
        if (!w)
            continue;
        // Read while windowed, before full screen changes them. Geometry is relative to each
        // widget's parent, so the scaled comparison is made in those same coordinates.
        result.push_back({w, w->geometry(), w->font().pointSizeF()});
    }
    return result;
}

// How many of a box's pixels its text changes: its letters as drawn, the frame and ground left
// out.
int pixelsOfText(QLineEdit* box) {
    // Grabs the box twice, with its text and with none, then puts the text back. The frame and
    // background are drawn the same both times, so pixels that differ between the grabs belong to
    // the letters.
    const QString text = box->text();
    const QImage withText = box->grab().toImage();
    box->setText(QString());
    const QImage without = box->grab().toImage();
    box->setText(text);
    int changed = 0;
    // Both images come from the same widget at the same size, so one pair of loops indexes them
    // alike.
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            changed += withText.pixel(x, y) != without.pixel(x, y) ? 1 : 0;
    return changed;
}

} // namespace

class FullScreenTest : public QuizFixture {
protected:
    // Full-screen mode is written to the settings when toggled. Removing the key keeps the next
    // test from starting in full screen.
    void TearDown() override {
        QSettings().remove(QStringLiteral("fullScreen"));
        QuizFixture::TearDown();
    }
};

TEST_F(FullScreenTest, TheDesignScalesAsOnePictureCentredInsideTheScreen) {
    // With p % 4 + 1, players one to five answer 2, 3, 4, 1 and 2. Every answer colour and every
    // frame is therefore on show before the design is captured.
    startGame(5);
    for (int p = 1; p <= 5; ++p)
        model->submitAnswer(p, p % 4 + 1); // the reveal shows every frame
    // Captured while windowed: these rectangles and point sizes are what every scaled value is
    // measured against.
    const std::vector<Element> design = elements(form);
    form->setFullScreenMode(true);
    for (const QSize screen : {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)}) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        form->fitTo(screen);
        // The factor keeps the 690x503 design's aspect. 1280x720 gives min(1.855, 1.431) = 1.431,
        // 1920x1080 gives min(2.783, 2.147) = 2.147, and 3840x2160 gives about 4.294. Each of
        // these is bound by the height.
        const double factor = std::min(screen.width() / 690.0, screen.height() / 503.0);
        EXPECT_NEAR(form->scale(), factor, 1e-9);
        const QRect shown = widgetNamed(form, QStringLiteral("client"))->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(shown));
        // Centred: the margins left and right (top and bottom) are equal.
        EXPECT_LE(std::abs(shown.left() - (screen.width() - shown.right() - 1)), 1);
        EXPECT_LE(std::abs(shown.top() - (screen.height() - shown.bottom() - 1)), 1);
        int fontsChecked = 0;
        for (const Element& e : design) {
            const std::string name = e.widget->accessibleName().toStdString();
            const QRect now = e.widget->geometry();
            // Each edge may round by one pixel. A designed x of 40 at factor 2.147 is expected at
            // 85.9, so 85 or 86 pass.
            EXPECT_NEAR(now.x(), e.windowed.x() * factor, 1.0) << name;
            EXPECT_NEAR(now.y(), e.windowed.y() * factor, 1.0) << name;
            EXPECT_NEAR(now.width(), e.windowed.width() * factor, 1.0) << name;
            EXPECT_NEAR(now.height(), e.windowed.height() * factor, 1.0) << name;
            // Mapped into the stage's coordinates, so the check against the screen sees where the
            // widget really is, not its place within its parent.
            const QRect onStage(
                e.widget->mapTo(widgetNamed(form, QStringLiteral("stage")), QPoint(0, 0)),
                now.size());
            EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(onStage)) << name;
            // Only fonts sized in points are compared. Each must scale by the same factor, within
            // a hundredth of a point.
            if (e.points > 0) {
                EXPECT_NEAR(e.widget->font().pointSizeF(), e.points * factor, 0.01) << name;
                ++fontsChecked;
            }
            // At 1920x1080 and beyond, everything is at least twice its designed size.
            if (screen.width() >= 1920) {
                // Holds because both screens here that are at least 1920 wide give a factor of
                // 2.147 or more. At 1280x720 the factor of 1.431 is below two, so that size skips
                // these checks.
                EXPECT_GE(now.width(), 2 * e.windowed.width()) << name;
                EXPECT_GE(now.height(), 2 * e.windowed.height()) << name;
            }
        }
        // The lower bounds of twenty widgets and ten point-sized fonts keep the loops from passing
        // vacuously if the widgets' names change.
        EXPECT_GE(design.size(), size_t(20)) << "the design's widgets were found";
        EXPECT_GE(fontsChecked, 10) << "the letters' sizes were looked at";
        // The pictures are drawn at their new size, not stretched, in the screen's device pixels.
        const qreal ratio = picture(0)->pixmap().devicePixelRatio();
        // The pixmap's ratio must match the application's. Its size divided by that ratio must
        // equal the label's size, so the picture was rendered at the scaled size rather than
        // stretched from the windowed one.
        EXPECT_EQ(ratio, qApp->devicePixelRatio());
        EXPECT_EQ(picture(0)->pixmap().size() / ratio, picture(0)->size());
        // No text is cut off: the letters shown fit their boxes.
        for (QLineEdit* box :
             {questionBox(), clockBox(), answerBox(0), scoreBox(0), nameBox(0), pointsBox(0)}) {
            // tightBoundingRect measures the ink of the current text in the box's font; neither
            // its width nor its height may exceed the box.
            const QRect letters = QFontMetrics(box->font()).tightBoundingRect(box->text());
            EXPECT_LE(letters.height(), box->height()) << box->accessibleName().toStdString();
            EXPECT_LE(letters.width(), box->width()) << box->accessibleName().toStdString();
        }
        // A three-digit question number is the widest prefix tested, so a long question caption
        // must still fit in one line.
        EXPECT_LE(QFontMetrics(questionBox()->font())
                      .horizontalAdvance(QStringLiteral("250 ~ What artist/song?")),
                  questionBox()->width());
        // The letters are drawn, however large: Qt's glyph cache, made to hold letters beyond 64
        // pixels, once left them out altogether. At least a tenth of their bounding box is ink.
        for (QLineEdit* box : {questionBox(), answerBox(0)}) {
            // The threshold is a tenth of the ink box's area. For letters 200 by 30 pixels, at
            // least 600 pixels must change when the text is removed.
            const QRect letters = QFontMetrics(box->font()).tightBoundingRect(box->text());
            EXPECT_GE(pixelsOfText(box), letters.width() * letters.height() / 10)
                << box->accessibleName().toStdString() << " in letters of "
                << QFontInfo(box->font()).pixelSize() << " pixels";
        }
        // Checked like the player pictures: the pixmap's size over its ratio equals the label's
        // size.
        auto* logo = widgetNamed<QLabel>(form, QStringLiteral("smallLogo"));
        EXPECT_EQ(logo->pixmap().size() / logo->pixmap().devicePixelRatio(), logo->size());
    }
    // Leaving full screen must put the 690x503 client and every captured rectangle back exactly,
    // with nothing left over from rounding the scaled sizes.
    form->setFullScreenMode(false);
    EXPECT_EQ(widgetNamed(form, QStringLiteral("client"))->size(), QSize(690, 503));
    for (const Element& e : design)
        EXPECT_EQ(e.widget->geometry(), e.windowed) << e.widget->accessibleName().toStdString();
}

// Twelve players with twenty-character names in three teams: two rows of columns and the team
// line, nothing overlapping anything else (the answers and the clock above all), every name whole
// in its box and big enough to read across a room, in the window and on a 1920x1080 screen.
TEST_F(FullScreenTest, TwelvePlayersStandInTwoRowsWhereEveryNameAndScoreIsReadable) {
    // Ten songs and twelve players are written into the state directly before launchGame, so no
    // wizard runs.
    GameFixture::songList(state(), 10);
    GameFixture::players(state(), 12);
    // Long real names, capitals and all; a name of twenty wide capitals would shrink further.
    const QStringList names{QStringLiteral("Alexandra Montgomery"),
                            QStringLiteral("MARIE-CLAIRE DUBOISE"),
                            QStringLiteral("Maximilian Oosterhuis"), QStringLiteral("Li"),
                            QStringLiteral("WWWWWWWWWWWWWWWWWWWW")};
    for (int p = 1; p <= 12; ++p) {
        // Names cycle through the five, so players 5 and 10 get the twenty W's. The third name has
        // 21 characters, and left(20) cuts it to 20.
        state().players(p).name = names.at((p - 1) % names.size()).left(20);
        state().players(p).team = teams::dealtTo(p, 3);
    }
    state().teams = teams::offeredTeams(3);
    // A twenty-character team name tests elision on the team line as well.
    state().teams[1].name = QStringLiteral("The Fabulous Twenty!");
    model->launchGame();
    // Players 1 to 11 answer and the twelfth stays out. No reveal has happened yet, so only the
    // answered marks show.
    for (int p = 1; p <= 11; ++p)
        model->submitAnswer(p, p % 4 + 1);
    // Eleven have answered: each tick stands on its own tile, clear of every name and score.
    for (int p = 1; p <= 12; ++p) {
        const QString player = QStringLiteral("Player %1 ").arg(p);
        QWidget* mark = widgetNamed(form, player + QStringLiteral("answered"));
        ASSERT_NE(mark, nullptr);
        // Only player 12's mark is hidden.
        EXPECT_EQ(mark->isHidden(), p == 12) << p;
        EXPECT_TRUE(mark->geometry().intersects(
            widgetNamed(form, QStringLiteral("answerFrame%1").arg(p))->geometry()))
            << p;
        // Every mark is checked against all twelve names and scores, its own player's included.
        for (int other = 1; other <= 12; ++other) {
            const QString of = QStringLiteral("Player %1 ").arg(other);
            for (const char* part : {"name", "score"}) {
                EXPECT_FALSE(mark->geometry().intersects(
                    widgetNamed(form, of + QString::fromLatin1(part))->geometry()))
                    << p << " over " << other << " " << part;
            }
        }
    }
    model->submitAnswer(12, 1); // the twelfth answer reveals: every frame and "+N"
    // A value of zero or more shows the reveal delay has begun.
    ASSERT_EQ(state().revealTicksLeft >= 0, true);

    // The widgets at the top of the panel, which no player or team part may cover.
    std::vector<QWidget*> above;
    for (const char* name : {"Time left", "Question", "Volume"})
        above.push_back(widgetNamed(form, QString::fromLatin1(name)));
    for (int i = 1; i <= 4; ++i)
        above.push_back(widgetNamed(form, QStringLiteral("Answer %1").arg(i)));
    // With twelve players, the small logo gives up its place.
    EXPECT_TRUE(widgetNamed(form, QStringLiteral("smallLogo"))->isHidden());

    // Shared by the windowed and the 1920x1080 checks. The two arguments are the smallest pixel
    // sizes allowed for names (team names included) and for scores. Every part is gathered into
    // boxes so the last loop can test each pair once.
    const auto check = [&](int minimumNamePixels, int minimumScorePixels) {
        std::vector<std::pair<QWidget*, QString>> boxes;
        for (int p = 1; p <= 12; ++p) {
            const QString player = QStringLiteral("Player %1 ").arg(p);
            auto* name = widgetNamed<QLineEdit>(form, player + QStringLiteral("name"));
            auto* score = widgetNamed<QLineEdit>(form, player + QStringLiteral("score"));
            auto* frame = widgetNamed(form, QStringLiteral("answerFrame%1").arg(p));
            ASSERT_TRUE(name && score && frame) << p;
            EXPECT_TRUE(name->isVisibleTo(form) && score->isVisibleTo(form) &&
                        frame->isVisibleTo(form))
                << p;
            // contentsRect leaves out the frame and margins, so the text must fit the space it is
            // actually drawn in.
            EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()),
                      name->contentsRect().width())
                << name->text().toStdString() << " fits its box, player " << p;
            EXPECT_GE(QFontInfo(name->font()).pixelSize(), minimumNamePixels) << p;
            EXPECT_GE(QFontInfo(score->font()).pixelSize(), minimumScorePixels) << p;
            // Two pixels below a full line height is allowed, so a score box may be tight but may
            // not clip its digits.
            EXPECT_GE(score->height(), QFontMetrics(score->font()).height() - 2) << p;
            // A name too long even for the smallest letters is shortened, and told whole.
            const QString whole = state().players(p).name;
            // The test expects only the twenty W's to be too wide even at the smallest size; every
            // other name must show whole.
            const bool tooLong = whole.startsWith(QStringLiteral("WWW"));
            // U+2026 is the ellipsis character. The whole name then goes to the accessible
            // description, which stays empty otherwise.
            EXPECT_EQ(name->text().endsWith(QChar(0x2026)), tooLong) << p;
            EXPECT_EQ(name->accessibleDescription(), tooLong ? whole : QString()) << p;
            EXPECT_TRUE(tooLong || name->text() == whole) << p;
            // The player's team colour stands on the tile, beside the score.
            auto* mark = widgetNamed<QLabel>(form, QStringLiteral("teamMark%1").arg(p));
            ASSERT_NE(mark, nullptr) << p;
            EXPECT_TRUE(mark->isVisibleTo(form)) << p;
            // Team numbers start at one, hence team - 1 as the index into the team list.
            EXPECT_EQ(mark->palette().color(QPalette::Window),
                      QColor::fromRgb(state().teams.at(state().players(p).team - 1).colour))
                << p;
            EXPECT_EQ(mark->accessibleName(), state().teams.at(state().players(p).team - 1).name);
            // The mark's centre may stand at most half the score box's height above or below the
            // score's centre.
            EXPECT_LE(std::abs(mark->geometry().center().y() - score->geometry().center().y()),
                      score->height() / 2)
                << p;
            boxes.emplace_back(mark, player + QStringLiteral("team"));
            boxes.emplace_back(name, player + QStringLiteral("name"));
            boxes.emplace_back(frame, player + QStringLiteral("frame"));
            boxes.emplace_back(score, player + QStringLiteral("score"));
        }
        for (int t = 1; t <= 3; ++t) {
            const QString team = QStringLiteral("Team standing %1").arg(t);
            auto* name = widgetNamed<QLineEdit>(form, team);
            ASSERT_NE(name, nullptr);
            EXPECT_LE(QFontMetrics(name->font()).horizontalAdvance(name->text()),
                      name->contentsRect().width());
            EXPECT_GE(QFontInfo(name->font()).pixelSize(), minimumNamePixels) << t;
            // Each swatch stands right beside its own team's name.
            auto* swatch = widgetNamed<QLabel>(form, team + QStringLiteral(" colour"));
            ASSERT_NE(swatch, nullptr);
            // right() is the last pixel column, so a gap of 0 means swatch and name touch. The gap
            // plus a space's width may not exceed the name's height.
            const int gap = name->geometry().left() - swatch->geometry().right();
            EXPECT_GE(gap, 0) << t;
            EXPECT_LE(gap + QFontMetrics(name->font()).horizontalAdvance(QLatin1Char(' ')),
                      name->height())
                << t;
            // The twenty-character team name may be elided; any other text must equal the
            // standings' name.
            EXPECT_TRUE(name->text() == model->teamStandings().at(t - 1).name ||
                        name->text().endsWith(QChar(0x2026)))
                << name->text().toStdString();
            boxes.emplace_back(swatch, team + QStringLiteral(" colour"));
            boxes.emplace_back(name, team);
            boxes.emplace_back(widgetNamed(form, team + QStringLiteral(" score")),
                               team + QStringLiteral(" score"));
        }
        // The panel's own rectangle, starting at 0,0, is what every gathered part must lie inside.
        const QRect panel = widgetNamed(form, QStringLiteral("gamePanel"))->rect();
        // b starts after a, so each pair is tested once. This also keeps the team line clear of
        // every player tile.
        for (size_t a = 0; a < boxes.size(); ++a) {
            const QRect box = boxes[a].first->geometry();
            EXPECT_TRUE(panel.contains(box)) << boxes[a].second.toStdString();
            for (QWidget* w : above)
                EXPECT_FALSE(box.intersects(w->geometry()))
                    << boxes[a].second.toStdString() << " and "
                    << w->accessibleName().toStdString();
            for (size_t b = a + 1; b < boxes.size(); ++b)
                EXPECT_FALSE(box.intersects(boxes[b].first->geometry()))
                    << boxes[a].second.toStdString() << " and " << boxes[b].second.toStdString();
        }
    };
    {
        SCOPED_TRACE("windowed");
        // Windowed, names need 7 pixels and scores 12.
        check(7, 12);
    }
    form->setFullScreenMode(true);
    // The full-screen thresholds are checked only after fitTo has rescaled every part.
    form->fitTo(QSize(1920, 1080));
    {
        SCOPED_TRACE("1920x1080");
        // Letters about a centimetre high on a living-room television.
        check(16, 24);
    }
    // The top team line must show the leading team's name unshortened and its score as a number
    // above zero, matching the standings.
    auto* teamScore = widgetNamed<QLineEdit>(form, QStringLiteral("Team standing 1 score"));
    EXPECT_EQ(widgetNamed<QLineEdit>(form, QStringLiteral("Team standing 1"))->text(),
              model->teamStandings().at(0).name);
    EXPECT_EQ(teamScore->text().toInt(), model->teamStandings().at(0).score);
    EXPECT_GT(teamScore->text().toInt(), 0);
    // Switched back so the window is left in its windowed design.
    form->setFullScreenMode(false);
}

TEST_F(FullScreenTest, TheMenuItemComesAfterTheSongOptionsTicksWithF11AndIsRemembered) {
    QAction* fullScreenItem = item({QStringLiteral("Options"), QStringLiteral("Full screen")});
    ASSERT_NE(fullScreenItem, nullptr);
    const QList<QAction*> items = item({QStringLiteral("Options")})->menu()->actions();
    // Only later additions follow it.
    EXPECT_EQ(items.at(items.size() - 3), fullScreenItem);
    // Full screen is third from last, followed by Even loudness and then Teams.
    EXPECT_EQ(items.at(items.size() - 2)->text(), QStringLiteral("Even loudness"));
    EXPECT_EQ(items.last()->text(), QStringLiteral("Teams"));
    ASSERT_NE(fullScreenItem, nullptr);
    EXPECT_EQ(fullScreenItem->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_FALSE(fullScreenItem->isChecked());

    // Key clicks reach the key catcher only once the window is shown and active, hence the wait.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->focusKeyCatcher();
    // F11 goes through the key catcher. The mode, the menu tick and the stored setting all change
    // at once.
    QTest::keyClick(keyCatcher(), Qt::Key_F11);
    EXPECT_TRUE(form->isFullScreenMode());
    EXPECT_TRUE(fullScreenItem->isChecked());
    EXPECT_TRUE(QSettings().value(QStringLiteral("fullScreen")).toBool());
    // The game alone on the screen: no menu bar, the menus one F10 away.
    EXPECT_TRUE(form->menuBar()->isHidden());
    auto* menus = form->findChild<QMenu*>(QStringLiteral("fullScreenMenus"));
    ASSERT_NE(menus, nullptr);
    // The pop-up holds the menu bar's own actions, so every item stays reachable while the bar is
    // hidden.
    EXPECT_EQ(menus->actions(), form->menuBar()->actions());
    QTest::keyClick(keyCatcher(), Qt::Key_F10);
    // The menu opens asynchronously, so the test waits up to 2000 ms for it.
    ASSERT_TRUE(waitUntil([&] { return menus->isVisible(); }, 2000));
    menus->close();
    // Triggering the ticked item leaves full screen. It clears the tick, stores false and shows
    // the menu bar again.
    fullScreenItem->trigger();
    EXPECT_FALSE(form->isFullScreenMode());
    EXPECT_FALSE(fullScreenItem->isChecked());
    EXPECT_FALSE(QSettings().value(QStringLiteral("fullScreen")).toBool());
    EXPECT_FALSE(form->menuBar()->isHidden());
    // In a window, F10 must not open the pop-up.
    QTest::keyClick(keyCatcher(), Qt::Key_F10);
    EXPECT_FALSE(menus->isVisible()) << "in a window the menu bar is there";
    // Escape leaves full screen as well, and in a window does nothing.
    QTest::keyClick(keyCatcher(), Qt::Key_Escape);
    EXPECT_FALSE(form->isFullScreenMode()) << "Escape never enters full screen";
    // Entered again by F11 so Escape can be seen leaving it, clearing the tick and the setting
    // just as the menu item does.
    QTest::keyClick(keyCatcher(), Qt::Key_F11);
    ASSERT_TRUE(form->isFullScreenMode());
    QTest::keyClick(keyCatcher(), Qt::Key_Escape);
    EXPECT_FALSE(form->isFullScreenMode());
    EXPECT_FALSE(fullScreenItem->isChecked());
    EXPECT_FALSE(QSettings().value(QStringLiteral("fullScreen")).toBool());
}

TEST_F(FullScreenTest, ThePointsHaveADarkOutlineOverThePicture) {
    startGame(1);
    // One right answer gives a reveal with a visible +N box over the player's picture.
    model->submitAnswer(1, rightAnswer());
    form->show();
    QLineEdit* points = pointsBox(0);
    ASSERT_FALSE(points->isHidden());
    // Counts opaque pixels of two kinds in the grabbed box. Near-black pixels, every channel under
    // 70, are the outline. Light green pixels, green above 220 and red between 100 and 160, are
    // the letters. More than twenty of each must be found.
    const QImage image = points->grab().toImage();
    int dark = 0;
    int green = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() > 200 && c.red() < 70 && c.green() < 70 && c.blue() < 70)
                ++dark;
            if (c.alpha() > 200 && c.green() > 220 && c.red() > 100 && c.red() < 160)
                ++green;
        }
    }
    EXPECT_GT(dark, 20) << "an outline around the letters";
    EXPECT_GT(green, 20) << "the letters keep their light green";
}

// The biggest results there are, on a television: every button within reach.
TEST_F(FullScreenTest, TwelvePlayersInFourTeamsGetResultsThatFitTheScreen) {
    // Full screen at 1920x1080 is set before the game, so the results window opens under that
    // scale.
    form->setFullScreenMode(true);
    form->fitTo(QSize(1920, 1080));
    GameFixture::songList(state(), 10);
    GameFixture::players(state(), 12, 5, 20);
    // Twenty W's for every player and four teams give the widest names and the most rows the
    // results can show.
    for (int p = 1; p <= 12; ++p) {
        state().players(p).name = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
        state().players(p).team = teams::dealtTo(p, 4);
    }
    state().teams = teams::offeredTeams(4);
    model->launchGame();
    // Five rounds of all twelve answering, each closed by finishDelay, run the game to its end and
    // open the results.
    for (int q = 1; q <= 5; ++q) {
        for (int p = 1; p <= 12; ++p)
            model->submitAnswer(p, p % 4 + 1);
        finishDelay();
    }
    ResultsWindow* results = quiz->resultsWindow();
    ASSERT_NE(results, nullptr);
    const QRect room = results->screen()->availableGeometry();
    // The screen must be at least 1920 device pixels wide, or the test's premise does not hold.
    ASSERT_GE(room.width() * results->devicePixelRatioF(), 1920) << "a television's screen";
    EXPECT_LE(results->height(), room.height());
    EXPECT_LE(results->width(), room.width());
    // Only the frame's top-left corner is checked, so the window's title bar starts on the screen.
    EXPECT_TRUE(room.contains(results->frameGeometry().topLeft()));
    for (const char* button : {"Print", "Close", "Play again"}) {
        auto* b = widgetNamed<QPushButton>(results, QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        EXPECT_TRUE(results->rect().contains(b->geometry())) << button;
    }
    EXPECT_FALSE(widgetNamed<QLabel>(results, QStringLiteral("winner"))->text().isEmpty());
    // Closing schedules deletion. Sending the DeferredDelete events disposes of the window before
    // the fixture tears down.
    widgetNamed<QPushButton>(results, QStringLiteral("Close"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(FullScreenTest, TheResultsUseTheSameScaleInFullScreenOnly) {
    // Run once windowed and once in full screen, each with its own one-player game of fifty
    // questions.
    for (const bool fullScreen : {false, true}) {
        SCOPED_TRACE(fullScreen);
        form->setFullScreenMode(fullScreen);
        form->fitTo(QSize(1920, 1080));
        startGame(1, 50, 20);
        for (int q = 1; q <= 50; ++q) {
            model->submitAnswer(1, rightAnswer());
            finishDelay();
        }
        ResultsWindow* results = quiz->resultsWindow();
        ASSERT_NE(results, nullptr);
        // At 1920x1080 the factor is about 2.147, so the designed size is qRound(455 * 2.147) =
        // 977 by qRound(381 * 2.147) = 818. Windowed, it is 455 by 381.
        const double factor = fullScreen ? form->scale() : 1.0;
        // As designed, times the main window's scale, where that fits the screen; smaller, as
        // one picture, where it does not.
        const QSize designed(qRound(455 * factor), qRound(381 * factor));
        const QRect room = results->screen()->availableGeometry();
        ASSERT_GE(room.width() * results->devicePixelRatioF(), 1920) << "a television's screen";
        // Forty pixels of height are kept free for the frame. Where 818 does not fit beneath that,
        // the window must shrink and so differ from the designed size.
        const bool designedFits =
            designed.width() <= room.width() && designed.height() <= room.height() - 40;
        EXPECT_EQ(results->size() == designed, designedFits)
            << results->width() << "x" << results->height() << " on " << room.width() << "x"
            << room.height();
        EXPECT_LE(results->height(), room.height());
        // Whatever size was chosen, the aspect stays 455:381, and the score font follows the same
        // ratio from 12 points at width 455.
        const double shown = results->width() / 455.0;
        EXPECT_NEAR(results->height(), 381 * shown, 1.0);
        auto* score = widgetNamed<QLabel>(results, QStringLiteral("score1"));
        ASSERT_NE(score, nullptr);
        EXPECT_NEAR(score->font().pointSizeF(), 12 * shown, 0.05);
        // Each of the fifty right answers comes with the full 20 seconds left and scores 20, so
        // the total is 1000.
        EXPECT_EQ(score->text(), QStringLiteral("1000"));
        widgetNamed<QPushButton>(results, QStringLiteral("Close"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
