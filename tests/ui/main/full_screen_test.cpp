#include "tests/support/QuizFixture.h"
#include "ui/main/AnswerFrame.h"
#include "ui/main/KeyCatcher.h"
#include "ui/results/ResultsWindow.h"

#include <QAction>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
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
    std::vector<QWidget*> widgets;
    for (const char* name : {"Time left", "Question", "Volume", "smallLogo"})
        widgets.push_back(widgetNamed(form, QString::fromLatin1(name)));
    for (int i = 1; i <= 4; ++i) {
        widgets.push_back(widgetNamed(form, QStringLiteral("Answer %1").arg(i)));
        widgets.push_back(widgetNamed<QLabel>(form, QString::number(i)));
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
        EXPECT_NE(w, nullptr);
        if (!w)
            continue;
        result.push_back({w, w->geometry(), w->font().pointSizeF()});
    }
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
        const QRect shown = widgetNamed(form, QStringLiteral("client"))->geometry();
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
            const QRect onStage(
                e.widget->mapTo(widgetNamed(form, QStringLiteral("stage")), QPoint(0, 0)),
                now.size());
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
        const qreal ratio = picture(0)->pixmap().devicePixelRatio();
        EXPECT_EQ(ratio, qApp->devicePixelRatio());
        EXPECT_EQ(picture(0)->pixmap().size() / ratio, picture(0)->size());
        // No text is cut off: the letters shown fit their boxes.
        for (QLineEdit* box :
             {questionBox(), clockBox(), answerBox(0), scoreBox(0), nameBox(0), pointsBox(0)}) {
            const QRect letters = QFontMetrics(box->font()).tightBoundingRect(box->text());
            EXPECT_LE(letters.height(), box->height()) << box->accessibleName().toStdString();
            EXPECT_LE(letters.width(), box->width()) << box->accessibleName().toStdString();
        }
        EXPECT_LE(QFontMetrics(questionBox()->font())
                      .horizontalAdvance(QStringLiteral("250 ~ What artist/song?")),
                  questionBox()->width());
        auto* logo = widgetNamed<QLabel>(form, QStringLiteral("smallLogo"));
        EXPECT_EQ(logo->pixmap().size() / logo->pixmap().devicePixelRatio(), logo->size());
    }
    form->setFullScreenMode(false);
    EXPECT_EQ(widgetNamed(form, QStringLiteral("client"))->size(), QSize(690, 503));
    for (const Element& e : design)
        EXPECT_EQ(e.widget->geometry(), e.windowed) << e.widget->accessibleName().toStdString();
}

TEST_F(FullScreenTest, TheMenuItemComesAfterTheSongOptionsTicksWithF11AndIsRemembered) {
    QAction* fullScreenItem = item({QStringLiteral("Options"), QStringLiteral("Full screen")});
    ASSERT_NE(fullScreenItem, nullptr);
    const QList<QAction*> items = item({QStringLiteral("Options")})->menu()->actions();
    // Only later additions follow it.
    EXPECT_EQ(items.at(items.size() - 2), fullScreenItem);
    EXPECT_EQ(items.last()->text(), QStringLiteral("Even loudness"));
    EXPECT_EQ(fullScreenItem->text(), QStringLiteral("Full screen"));
    EXPECT_EQ(fullScreenItem->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_FALSE(fullScreenItem->isChecked());

    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    form->focusKeyCatcher();
    QTest::keyClick(keyCatcher(), Qt::Key_F11);
    EXPECT_TRUE(form->isFullScreenMode());
    EXPECT_TRUE(fullScreenItem->isChecked());
    EXPECT_TRUE(QSettings().value(QStringLiteral("fullScreen")).toBool());
    QTest::keyClick(keyCatcher(), Qt::Key_Escape);
    EXPECT_TRUE(form->isFullScreenMode()) << "a stray Escape changes nothing";
    fullScreenItem->trigger();
    EXPECT_FALSE(form->isFullScreenMode());
    EXPECT_FALSE(fullScreenItem->isChecked());
    EXPECT_FALSE(QSettings().value(QStringLiteral("fullScreen")).toBool());
}

TEST_F(FullScreenTest, ThePointsHaveADarkOutlineOverThePicture) {
    startGame(1);
    model->submitAnswer(1, rightAnswer());
    form->show();
    QLineEdit* points = pointsBox(0);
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
        auto* score = widgetNamed<QLabel>(results, QStringLiteral("score1"));
        ASSERT_NE(score, nullptr);
        EXPECT_NEAR(score->font().pointSizeF(), 12 * factor, 0.01);
        EXPECT_EQ(score->text(), QStringLiteral("1000"));
        widgetNamed<QPushButton>(results, QStringLiteral("Close"))->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
