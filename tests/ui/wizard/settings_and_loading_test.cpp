#include "Form2.h"
#include "Form4.h"
#include "MessageBoxes.h"
#include "QuizSettings.h"
#include "TestFiles.h"

#include "PickList.h"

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
bool tagsRead(Form4& form) {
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
    Form2 form(settings);
    QStringList startFolders;
    QString answer = QStringLiteral("/lists/quiz.m3u");
    form.showOpenDialog = [&](QWidget*, const QString& start) {
        startFolders.append(start);
        return answer;
    };
    EXPECT_FALSE(form.cmdNext->isEnabled());
    EXPECT_TRUE(form.Timer1->isActive());
    EXPECT_EQ(form.Combo1->currentText(), QStringLiteral("250"));
    EXPECT_EQ(form.Combo2->currentText(), QStringLiteral("20"));

    // Cancelled before any choice: nothing chosen, Next stays off.
    answer.clear();
    form.Command1_Click();
    form.Timer1_Timer();
    EXPECT_TRUE(form.txtpad->text().isEmpty());
    EXPECT_FALSE(form.cmdNext->isEnabled());
    EXPECT_EQ(startFolders.last(), demoFolder());

    answer = QStringLiteral("/lists/quiz.m3u");
    form.Command1_Click();
    form.Timer1_Timer();
    EXPECT_EQ(settings.m3upad, answer);
    EXPECT_EQ(form.txtpad->text(), answer);
    EXPECT_TRUE(form.cmdNext->isEnabled());

    // A cancelled dialog keeps the earlier choice.
    answer.clear();
    form.Command1_Click();
    EXPECT_EQ(settings.m3upad, QStringLiteral("/lists/quiz.m3u"));
    EXPECT_EQ(startFolders.last(), QStringLiteral("/lists"));

    QTest::keyClicks(form.Combo1, QStringLiteral("5"));
    QTest::keyClicks(form.Combo2, QStringLiteral("6"));
    EXPECT_EQ(form.Combo1->currentText(), QStringLiteral("250"));
    EXPECT_EQ(form.Combo2->currentText(), QStringLiteral("20"));
    EXPECT_FALSE(form.Combo1->isEditable());
    EXPECT_TRUE(form.txtpad->isReadOnly());

    form.Combo1->setCurrentText(QStringLiteral("100"));
    form.Combo2->setCurrentText(QStringLiteral("30"));
    EXPECT_EQ(form.Combo1->currentNumber(), 100);
    QSignalSpy next(&form, &Form2::playerSetupRequested);
    form.cmdNext_Click();
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(settings.aantalvragen, 100);
    EXPECT_EQ(settings.antwoordtijd, 30);
}

TEST_F(SetupWindowTest, LoadingWindowLoadsAtTheSecondTickThenOffersStart) {
    settings.m3upad = playlistOf(5);
    Form4 form(settings);
    QSignalSpy start(&form, &Form4::startRequested);
    form.Form_Activate();
    EXPECT_EQ(form.Label1->text(), QStringLiteral("Loading m3u list - Please wait"));
    form.Timer1_Timer();
    EXPECT_FALSE(form.Command1->isEnabled());
    EXPECT_TRUE(form.liedpaden.isEmpty());
    form.Timer1_Timer();
    // The list is in; the songs' tags are read before Start! is offered.
    EXPECT_TRUE(form.Label1->text().startsWith(QStringLiteral("Reading tags: ")))
        << form.Label1->text().toStdString();
    EXPECT_TRUE(form.Label1->text().endsWith(QStringLiteral(" of 5")));
    ASSERT_TRUE(tagsRead(form));
    EXPECT_EQ(form.tags.size(), 5u);
    EXPECT_EQ(form.Label1->text(), QStringLiteral("playlist loaded"));
    EXPECT_TRUE(form.Command1->isEnabled());
    EXPECT_EQ(form.liedpaden.size(), 5);
    EXPECT_EQ(form.liednamen.first(), QStringLiteral("Song 0"));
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
        settings.m3upad = c.file;
        Form4 form(settings);
        QString nextChoice;
        form.showOpenDialog = [&](QWidget*, const QString&) { return nextChoice; };
        form.Form_Activate();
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
        form.Form_Activate();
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
        EXPECT_EQ(form.liedpaden.size(), 6);
        EXPECT_EQ(settings.m3upad, nextChoice);
    }
}

TEST_F(SetupWindowTest, ActivationRestartsTheCountAndDisablesStart) {
    settings.m3upad = playlistOf(4);
    Form4 form(settings);
    form.Form_Activate();
    form.Timer1_Timer();
    form.Timer1_Timer();
    ASSERT_TRUE(tagsRead(form));
    form.Form_Activate();
    EXPECT_FALSE(form.Command1->isEnabled());
    EXPECT_EQ(form.laadtikken, 0);
    form.Form_Activate(); // harmless again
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
