#include "core/ResultsPage.h"
#include "platform/ResultsPrinter.h"
#include "tests/support/QuizFixture.h"
#include "tests/support/TestFiles.h"
#include "ui/results/ResultsWindow.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

QString pdfText(const QString& file) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), file, QStringLiteral("-")});
    pdftotext.waitForFinished(20000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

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
    static QLabel* name(ResultsWindow* window, int p) {
        return label(window, QStringLiteral("name%1").arg(p));
    }
    static QLabel* score(ResultsWindow* window, int p) {
        return label(window, QStringLiteral("score%1").arg(p));
    }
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
    EXPECT_TRUE(name(results, 4)->isHidden());
    EXPECT_TRUE(score(results, 5)->isHidden());
    EXPECT_FALSE(windowManagerClose(results));
}

TEST_F(ResultsWindowTest, TheResultsOfAGameStayItsOwnAndCloseRestoresTheIdleLookAfterIt) {
    delete results;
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
    const QList<PrintLine> page = first->page();
    EXPECT_TRUE(page.at(12).text.endsWith(QStringLiteral("SCORE: 1000")));

    // Their Close leaves the running game on screen.
    click(first, "Close");
    EXPECT_FALSE(form->isIdleLook());
    EXPECT_TRUE(model->running());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    for (int q = 1; q <= 50; ++q) {
        key(1, rightAnswer());
        finishDelay();
    }
    ASSERT_NE(quiz->resultsWindow(), nullptr);
    click(quiz->resultsWindow(), "Close");
    EXPECT_TRUE(form->isIdleLook());
    EXPECT_TRUE(gamePanel()->isHidden());
}

TEST_F(ResultsWindowTest, WithoutAPrinterTheErrorOffersAPdfOfTheSamePage) {
    ScratchFolder scratch;
    const QString pdf = scratch.path(QStringLiteral("results.pdf"));
    results->setPdfFileQuestion([&](QWidget*) { return pdf; });
    ASSERT_TRUE(ResultsPrinter::defaultPrinterName().isEmpty()) << "tests run without a printer";
    click(results, "Print");
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, messagebox::Kind::YesNo);
    EXPECT_TRUE(boxes[0].text.startsWith(
        QStringLiteral("Printer error: 482 description: No default printer")))
        << boxes[0].text.toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("time to answer: 30seconds"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("m3u file: /music/party.m3u")));
    // The scores stand in one column: the names are padded in a fixed-width font.
    QList<qsizetype> scoreColumns;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("SCORE: ")))
            scoreColumns.append(line.indexOf(QStringLiteral("SCORE: ")));
    }
    ASSERT_EQ(scoreColumns.size(), 3) << text.toStdString();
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

TEST_F(ResultsWindowTest, ThePrintedLogoIsDrawnAsVectorsNotAStretchedPicture) {
    ScratchFolder scratch;
    const QString pdf = scratch.path(QStringLiteral("results.pdf"));
    results->setPdfFileQuestion([&](QWidget*) { return pdf; });
    click(results, "Print");
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    ASSERT_TRUE(images.waitForFinished(20000));
    // The listing has two header lines, then one line per image on the page.
    const QStringList lines = QString::fromUtf8(images.readAllStandardOutput())
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 2) << lines.join(QLatin1Char('\n')).toStdString();
}
