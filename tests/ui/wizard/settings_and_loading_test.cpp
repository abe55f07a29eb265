#include "core/QuizSettings.h"
#include "platform/MessageBoxes.h"
#include "tests/support/TestFiles.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/SettingsStep.h"

#include "ui/wizard/PickList.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Start! is offered once the songs' tags are read.
bool tagsRead(LoadingWindow& form) {
    return waitUntil([&] { return form.Command1->isEnabled(); });
}

} // namespace

class SetupWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        messagebox::setAnswerer([this](const messagebox::Request& r) {
            shown.append(r);
            return true;
        });
    }
    void TearDown() override { messagebox::setAnswerer({}); }

    QString playlistOf(int songs) {
        QByteArray text = "#EXTM3U\r\n";
        for (int i = 0; i < songs; ++i)
            text += "#EXTINF:1,Song " + QByteArray::number(i) + "\r\nsong" + QByteArray::number(i) +
                    ".wav\r\n";
        return scratch.write(QStringLiteral("list%1.m3u").arg(songs), text);
    }

    ScratchFolder scratch;
    QuizSettings settings;
    QList<messagebox::Request> shown;
};

TEST_F(SetupWindowTest, SettingsStepStoresThePickedValues) {
    SettingsStep form(settings);
    QStringList startFolders;
    QString answer = QStringLiteral("/lists/quiz.m3u");
    form.showOpenDialog = [&](QWidget*, const QString& start) {
        startFolders.append(start);
        return answer;
    };
    EXPECT_FALSE(form.nextButton->isEnabled());
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Combo1->currentText(), QStringLiteral("250"));
    EXPECT_EQ(form.Combo2->currentText(), QStringLiteral("20"));

    // Cancelled before any choice: nothing chosen, Next stays off.
    answer.clear();
    form.Command1_Click();
    form.Timer1_Timer();
    EXPECT_TRUE(form.playlistBox->text().isEmpty());
    EXPECT_FALSE(form.nextButton->isEnabled());
    EXPECT_EQ(startFolders.last(), demoFolder());

    answer = QStringLiteral("/lists/quiz.m3u");
    form.Command1_Click();
    form.Timer1_Timer();
    EXPECT_EQ(settings.playlistPath, answer);
    EXPECT_EQ(form.playlistBox->text(), answer);
    EXPECT_TRUE(form.nextButton->isEnabled());

    // A cancelled dialog keeps the earlier choice.
    answer.clear();
    form.Command1_Click();
    EXPECT_EQ(settings.playlistPath, QStringLiteral("/lists/quiz.m3u"));
    EXPECT_EQ(startFolders.last(), QStringLiteral("/lists"));

    QTest::keyClicks(form.Combo1, QStringLiteral("5"));
    QTest::keyClicks(form.Combo2, QStringLiteral("6"));
    EXPECT_EQ(form.Combo1->currentText(), QStringLiteral("250"));
    EXPECT_EQ(form.Combo2->currentText(), QStringLiteral("20"));
    EXPECT_FALSE(form.Combo1->isEditable());
    EXPECT_TRUE(form.playlistBox->isReadOnly());

    form.Combo1->setCurrentText(QStringLiteral("100"));
    form.Combo2->setCurrentText(QStringLiteral("30"));
    EXPECT_EQ(form.Combo1->currentNumber(), 100);
    QSignalSpy next(&form, &SettingsStep::playerSetupRequested);
    form.next();
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(settings.questionCount, 100);
    EXPECT_EQ(settings.secondsToAnswer, 30);
}

TEST_F(SetupWindowTest, LoadingWindowLoadsAtTheSecondTickThenOffersStart) {
    settings.playlistPath = playlistOf(5);
    LoadingWindow form(settings);
    QSignalSpy start(&form, &LoadingWindow::startRequested);
    form.onActivated();
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Loading m3u list - Please wait"));
    form.Timer1_Timer();
    EXPECT_FALSE(form.Command1->isEnabled());
    EXPECT_TRUE(form.songPaths.isEmpty());
    form.Timer1_Timer();
    // The list is in; the songs' tags are read before Start! is offered.
    EXPECT_TRUE(form.Label1->text().startsWith(QStringLiteral("Reading tags: ")))
        << form.Label1->text().toStdString();
    EXPECT_TRUE(form.Label1->text().endsWith(QStringLiteral(" of 5")));
    ASSERT_TRUE(tagsRead(form));
    EXPECT_EQ(form.tags.size(), 5u);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("playlist loaded"));
    EXPECT_TRUE(form.Command1->isEnabled());
    EXPECT_EQ(form.songPaths.size(), 5);
    EXPECT_EQ(form.songNames.first(), QStringLiteral("Song 0"));
    for (int i = 0; i < 100; ++i)
        form.Timer1_Timer(); // the count never overflows
    EXPECT_TRUE(shown.isEmpty());

    form.Command1_Click();
    EXPECT_EQ(start.count(), 1);
}

TEST_F(SetupWindowTest, BrokenOrTooShortPlaylistNeverLeadsToStart) {
    struct Case {
        const char* label;
        QString file;
        const char* mustSay;
    };
    const Case cases[] = {
        {"text file named .m3u",
         scratch.write(QStringLiteral("notes.m3u"), "shopping\nlist\nfor\nsaturday\n"), "#EXTM3U"},
        {"three songs", playlistOf(3), "3 song(s)"},
        {"missing file", scratch.path(QStringLiteral("gone.m3u")), "cannot be found"},
        {"song without name",
         scratch.write(QStringLiteral("noname.m3u"), "#EXTM3U\r\nREADME\r\na.mp3\r\n"),
         "Number: 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        shown.clear();
        settings.playlistPath = c.file;
        LoadingWindow form(settings);
        QString nextChoice;
        form.showOpenDialog = [&](QWidget*, const QString&) { return nextChoice; };
        form.onActivated();
        form.Timer1_Timer();
        form.Timer1_Timer();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, messagebox::Kind::Error);
        EXPECT_EQ(shown[0].title, QStringLiteral("Velkora"));
        EXPECT_TRUE(shown[0].text.contains(QLatin1String(c.mustSay)))
            << shown[0].text.toStdString();
        EXPECT_FALSE(form.Command1->isEnabled());
        EXPECT_FALSE(form.Command2->isHidden());

        // No reload behind the quiz master's back, however long the window waits.
        form.onActivated();
        for (int i = 0; i < 5; ++i)
            form.Timer1_Timer();
        EXPECT_EQ(shown.size(), 1);

        // Cancelling the choice changes nothing; a good playlist leads on to Start!.
        form.chooseAnotherPlaylist();
        EXPECT_FALSE(form.Command2->isHidden());
        nextChoice = playlistOf(6);
        form.chooseAnotherPlaylist();
        form.Timer1_Timer();
        form.Timer1_Timer();
        EXPECT_TRUE(tagsRead(form));
        EXPECT_EQ(form.Label1->text(), QStringLiteral("playlist loaded"));
        EXPECT_EQ(form.songPaths.size(), 6);
        EXPECT_EQ(settings.playlistPath, nextChoice);
    }
}

TEST_F(SetupWindowTest, ActivationRestartsTheCountAndDisablesStart) {
    settings.playlistPath = playlistOf(4);
    LoadingWindow form(settings);
    form.onActivated();
    form.Timer1_Timer();
    form.Timer1_Timer();
    ASSERT_TRUE(tagsRead(form));
    form.onActivated();
    EXPECT_FALSE(form.Command1->isEnabled());
    EXPECT_EQ(form.loadTicks, 0);
    form.onActivated(); // harmless again
    form.Timer1_Timer();
    form.Timer1_Timer();
    EXPECT_TRUE(tagsRead(form));
}

TEST_F(SetupWindowTest, OpenDialogOffersPlaylistsInAnyLetterCase) {
    scratch.write(QStringLiteral("PARTY.M3U"), "#EXTM3U\n");
    scratch.write(QStringLiteral("quiz.m3u"), "#EXTM3U\n");
    scratch.write(QStringLiteral("linux.m3u8"), "#EXTM3U\n");
    scratch.write(QStringLiteral("song.mp3"), "x");
    const auto dialog = makePlaylistDialog(nullptr, scratch.folder());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("M3U playlists (*.m3u *.m3u8)")});
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    const QModelIndex folder = model->index(scratch.folder());
    ASSERT_TRUE(waitUntil([&] { return model->rowCount(folder) >= 3; }));
    waitUntil([] { return false; }, 200);
    auto listed = [&](const QString& name) {
        for (int row = 0; row < model->rowCount(folder); ++row) {
            const QModelIndex index = model->index(row, 0, folder);
            if (model->fileName(index) == name)
                return bool(model->flags(index) & Qt::ItemIsEnabled);
        }
        return false;
    };
    EXPECT_TRUE(listed(QStringLiteral("PARTY.M3U")));
    EXPECT_TRUE(listed(QStringLiteral("quiz.m3u")));
    EXPECT_TRUE(listed(QStringLiteral("linux.m3u8")));
    EXPECT_FALSE(listed(QStringLiteral("song.mp3")));
}
