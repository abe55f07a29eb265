#include "tests/support/QuizFixture.h"
#include "ui/main/AnswerFrame.h"
#include "ui/main/KeyCatcher.h"
#include "ui/results/ResultsWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QSlider>
#include <QTest>

#include <cmath>

namespace {

struct Element {
    QWidget* widget;
    QRect windowed;
    double points;
};

// The window's elements as the party sees them.
std::vector<Element> elements(MainWindow* form) {
    std::vector<QWidget*> widgets = {form->clockBox, form->questionBox, form->volumeSlider,
                                     form->Image1};
    for (size_t i = 0; i < 4; ++i) {
        widgets.push_back(form->answerBoxes[i]);
        widgets.push_back(form->answerNumbers[i]);
    }
    for (size_t i = 0; i < 5; ++i) {
        for (QWidget* w :
             {static_cast<QWidget*>(form->naam[i]), static_cast<QWidget*>(form->border[i]),
              static_cast<QWidget*>(form->pictures[i]), static_cast<QWidget*>(form->bonus[i]),
              static_cast<QWidget*>(form->score[i])})
            widgets.push_back(w);
    }
    std::vector<Element> result;
    for (QWidget* w : widgets)
        result.push_back({w, w->geometry(), w->font().pointSizeF()});
    return result;
}

} // namespace

class FullScreenTest : public QuizFixture {
protected:
    void TearDown() override {
        QSettings().remove(QStringLiteral("fullScreen"));
        QuizFixture::TearDown();
    }
};

TEST_F(FullScreenTest, TheDesignScalesAsOnePictureCentredInsideTheScreen) {
    startGame(5);
    for (int p = 1; p <= 5; ++p)
        model->submitAnswer(p, p % 4 + 1); // the reveal shows every frame
    const std::vector<Element> design = elements(form);
    form->setFullScreenMode(true);
    for (const QSize screen : {QSize(1280, 720), QSize(1920, 1080), QSize(3840, 2160)}) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        form->fitTo(screen);
        const double factor = std::min(screen.width() / 690.0, screen.height() / 503.0);
        EXPECT_NEAR(form->scale(), factor, 1e-9);
        const QRect shown = form->client->geometry();
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(shown));
        // Centred: the margins left and right (top and bottom) are equal.
        EXPECT_LE(std::abs(shown.left() - (screen.width() - shown.right() - 1)), 1);
        EXPECT_LE(std::abs(shown.top() - (screen.height() - shown.bottom() - 1)), 1);
        for (const Element& e : design) {
            const std::string name = e.widget->accessibleName().toStdString();
            const QRect now = e.widget->geometry();
            EXPECT_NEAR(now.x(), e.windowed.x() * factor, 1.0) << name;
            EXPECT_NEAR(now.y(), e.windowed.y() * factor, 1.0) << name;
            EXPECT_NEAR(now.width(), e.windowed.width() * factor, 1.0) << name;
            EXPECT_NEAR(now.height(), e.windowed.height() * factor, 1.0) << name;
            const QRect onStage(e.widget->mapTo(form->stage, QPoint(0, 0)), now.size());
            EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(onStage)) << name;
            if (e.points > 0) {
                EXPECT_NEAR(e.widget->font().pointSizeF(), e.points * factor, 0.01) << name;
            }
            if (screen == QSize(1920, 1080)) {
                EXPECT_GE(now.width(), 2 * e.windowed.width()) << name;
                EXPECT_GE(now.height(), 2 * e.windowed.height()) << name;
            }
        }
        // The pictures are drawn at their new size, not stretched, in the screen's device pixels.
        const qreal ratio = form->pictures[0]->pixmap().devicePixelRatio();
        EXPECT_EQ(ratio, qApp->devicePixelRatio());
        EXPECT_EQ(form->pictures[0]->pixmap().size() / ratio, form->pictures[0]->size());
        // No text is cut off: the letters shown fit their boxes.
        for (QLineEdit* box : {form->questionBox, form->clockBox, form->answerBoxes[0],
                               form->score[0], form->naam[0], form->bonus[0]}) {
            const QRect letters = QFontMetrics(box->font()).tightBoundingRect(box->text());
            EXPECT_LE(letters.height(), box->height()) << box->accessibleName().toStdString();
            EXPECT_LE(letters.width(), box->width()) << box->accessibleName().toStdString();
        }
        EXPECT_LE(QFontMetrics(form->questionBox->font())
                      .horizontalAdvance(QStringLiteral("250 ~ What artist/song?")),
                  form->questionBox->width());
        EXPECT_EQ(form->Image1->pixmap().size() / form->Image1->pixmap().devicePixelRatio(),
                  form->Image1->size());
    }
    form->setFullScreenMode(false);
    EXPECT_EQ(form->client->size(), QSize(690, 503));
    for (const Element& e : design)
        EXPECT_EQ(e.widget->geometry(), e.windowed) << e.widget->accessibleName().toStdString();
}

TEST_F(FullScreenTest, TheMenuItemComesLastTicksWithF11AndIsRemembered) {
    const QList<QAction*> items = form->optionsMenu->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.last(), form->fullScreenItem);
    EXPECT_EQ(form->fullScreenItem->text(), QStringLiteral("Full screen"));
    EXPECT_EQ(form->fullScreenItem->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_FALSE(form->fullScreenItem->isChecked());

    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->focusKeyCatcher();
    QTest::keyClick(form->Text1, Qt::Key_F11);
    EXPECT_TRUE(form->isFullScreenMode());
    EXPECT_TRUE(form->fullScreenItem->isChecked());
    EXPECT_TRUE(QSettings().value(QStringLiteral("fullScreen")).toBool());
    QTest::keyClick(form->Text1, Qt::Key_Escape);
    EXPECT_TRUE(form->isFullScreenMode()) << "a stray Escape changes nothing";
    form->fullScreenItem->trigger();
    EXPECT_FALSE(form->isFullScreenMode());
    EXPECT_FALSE(form->fullScreenItem->isChecked());
    EXPECT_FALSE(QSettings().value(QStringLiteral("fullScreen")).toBool());
}

TEST_F(FullScreenTest, ThePointsHaveADarkOutlineOverThePicture) {
    startGame(1);
    model->submitAnswer(1, rightAnswer());
    form->show();
    QLineEdit* points = form->bonus[0];
    ASSERT_FALSE(points->isHidden());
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

TEST_F(FullScreenTest, TheResultsUseTheSameScaleInFullScreenOnly) {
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
        const double factor = fullScreen ? form->scale() : 1.0;
        EXPECT_EQ(results->size(), QSize(qRound(455 * factor), qRound(353 * factor)));
        EXPECT_NEAR(results->score[0]->font().pointSizeF(), 12 * factor, 0.01);
        EXPECT_EQ(results->score[0]->text(), QStringLiteral("1000"));
        results->Command1_Click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
