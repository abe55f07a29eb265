/*
 * Checks the results screen and its printout: the printable page built from a set of results
 * facts, the results window filled from a three-player game in the main form, and the print
 * button's fallback to a PDF when no printer exists. The page test pins each line's text and
 * style. The window tests read the labels copied from the main form. They then render the PDF to
 * text to compare where the score columns fall.
 */
#include "Form7.h"
#include "GameFixture.h"
#include "ResultsPage.h"
#include "ResultsPrinter.h"
#include "TestFiles.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Runs pdftotext with -layout, so spacing in the PDF survives as spaces and score positions can be
// compared by column, writing to stdout ("-"); it waits at most 20 s and returns whatever was
// printed, which is empty if the tool is missing or fails.
QString pdfText(const QString& file) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-layout"), file, QStringLiteral("-")});
    pdftotext.waitForFinished(20000);
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

} // namespace

TEST(ResultsPage, LinesFollowTheLayout) {
    ResultsFacts facts{QStringLiteral("13-12-2026"),
                       QStringLiteral("14:05:09"),
                       QStringLiteral("/m/quiz.m3u"),
                       QStringLiteral("20"),
                       QStringLiteral("50"),
                       {QStringLiteral("Fifteen chars!!"), QStringLiteral("Ann")},
                       {QStringLiteral("312"), QStringLiteral("9")},
                       QStringLiteral("https://velkora.example.org/")};
    const QList<PrintLine> page = resultsPage(facts);
    ASSERT_EQ(page.size(), 16);
    EXPECT_EQ(page[0].text, QString(30, QLatin1Char(' ')));
    EXPECT_TRUE(page[0].bold);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(page[i].text.isEmpty());
    EXPECT_EQ(page[5].text, QStringLiteral("          13-12-2026"));
    EXPECT_EQ(page[6].text, QStringLiteral("          14:05:09"));
    EXPECT_EQ(page[8].text, QStringLiteral("          m3u file: /m/quiz.m3u"));
    EXPECT_EQ(page[9].text, QStringLiteral("          time to answer: 20seconds"));
    EXPECT_EQ(page[10].text, QStringLiteral("          number of questions: 50"));
    EXPECT_EQ(page[12].text, QStringLiteral("          Fifteen chars!!SCORE: 312"));
    // Names are padded to fifteen characters: "Ann" gets twelve spaces, so "SCORE:" starts at
    // column 25 just as it does after the fifteen-character name above, which takes no padding.
    EXPECT_EQ(page[13].text, QStringLiteral("          Ann            SCORE: 9"));
    EXPECT_EQ(page[15].text, QStringLiteral("                 https://velkora.example.org/"));
    EXPECT_TRUE(page[15].bold);
    EXPECT_EQ(page[15].points, 8);
}

// A three-player game of 100 questions and 30 seconds, with scores set by hand on the main form
// before the results window is built from it.
class ResultsWindowTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        startGame(3, 100, 30);
        gameState().m3upad = QStringLiteral("/music/party.m3u");
        form->score[0]->setText(QStringLiteral("12"));
        form->score[1]->setText(QStringLiteral("240"));
        form->score[2]->setText(QStringLiteral("7"));
        results = new Form7(*form);
    }
    Form7* results = nullptr;
};

TEST_F(ResultsWindowTest, RowsFollowPlayerOrderAndCopyTheMainWindow) {
    EXPECT_EQ(results->windowTitle(), QStringLiteral("Results"));
    EXPECT_EQ(results->lblvragen->text(), QStringLiteral("100"));
    EXPECT_EQ(results->lbltijd->text(), QStringLiteral("30"));
    EXPECT_EQ(results->lblpad->text(), QStringLiteral("/music/party.m3u"));
    const QString scores[] = {QStringLiteral("12"), QStringLiteral("240"), QStringLiteral("7")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(results->naam[i]->isHidden());
        EXPECT_EQ(results->naam[i]->text(), QStringLiteral("P%1").arg(i + 1));
        EXPECT_EQ(results->score[i]->text(), scores[i]);
    }
    EXPECT_TRUE(results->naam[3]->isHidden());
    // Rows past the player count stay hidden: with three players, name row 3 and score row 4 are.
    EXPECT_TRUE(results->score[4]->isHidden());
    // Copied again at every activation.
    form->score[2]->setText(QStringLiteral("8"));
    results->Form_Activate();
    EXPECT_EQ(results->score[2]->text(), QStringLiteral("8"));
    // The test expects false from a window-manager close, so the window is left through Command1,
    // which restores the main form's idle look.
    EXPECT_FALSE(windowManagerClose(results));

    results->Command1_Click();
    EXPECT_TRUE(form->isIdleLook());
    EXPECT_TRUE(form->Frame1->isHidden());
}

TEST_F(ResultsWindowTest, WithoutAPrinterTheErrorOffersAPdfOfTheSamePage) {
    ScratchFolder scratch;
    const QString pdf = scratch.path(QStringLiteral("results.pdf"));
    results->askPdfFileName = [&](QWidget*) { return pdf; };
    // The error path below is taken only when no default printer name is found, so the test stops
    // if one is configured.
    ASSERT_TRUE(ResultsPrinter::defaultPrinterName().isEmpty()) << "tests run without a printer";
    results->Command2_Click();
    // Exactly one Yes/No box is shown; the fixture's default answer accepts it, and the PDF is
    // written to the path returned by the replaced file dialog.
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
    // Collects the column of "SCORE: " on every line that has one; three equal columns show the
    // names were padded in a fixed-width font.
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
    // Answering No still raises the same error box, but the button stays enabled, so printing can
    // be tried again.
    results->Command2_Click();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_TRUE(results->Command2->isEnabled());
}
