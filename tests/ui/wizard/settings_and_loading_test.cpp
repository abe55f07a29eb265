#include "core/QuizSetup.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WindowHelpers.h"
#include "ui/common/MessageBoxes.h"
#include "ui/wizard/LibraryReportWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/SettingsStep.h"

#include "ui/wizard/PickList.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QPushButton* button(QWidget& window, const char* caption) {
    return widgetNamed<QPushButton>(&window, QString::fromLatin1(caption));
}
QPushButton* startButton(LoadingWindow& form) {
    return button(form, "Start!");
}
QPushButton* chooseAnotherButton(LoadingWindow& form) {
    return button(form, "Choose another playlist...");
}
QString status(LoadingWindow& form) {
    return form.findChild<QLabel*>()->text();
}
// Start! is offered once the songs' tags are read.
bool tagsRead(LoadingWindow& form) {
    return waitUntil([&] { return startButton(form)->isEnabled(); });
}
// The quiz master clicks the window (after another one, when it is active already).
void activate(QWidget& window) {
    if (window.isActiveWindow()) {
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    }
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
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

    // A playlist of that many songs, each a copy of a short tagged song named by the list.
    QString playlistOf(int songs) {
        const QString song =
            qEnvironmentVariable("VELKORA_TEST_DATA") + QStringLiteral("/tags/song.wav");
        QByteArray text = "#EXTM3U\r\n";
        for (int i = 0; i < songs; ++i) {
            const QString file = QStringLiteral("song%1.wav").arg(i);
            if (!QFileInfo::exists(scratch.path(file)))
                QFile::copy(song, scratch.path(file));
            text += "#EXTINF:1,Song " + QByteArray::number(i) + "\r\n" + file.toUtf8() + "\r\n";
        }
        return scratch.write(QStringLiteral("list%1.m3u").arg(songs), text);
    }

    void choosePlaylist(const QString& path) {
        SettingsStep chooser(setup);
        chooser.setOpenDialog([&](QWidget*, const QString&) { return path; });
        button(chooser, "Browse")->click();
    }
    // What Start! hands on.
    SongList startWith(LoadingWindow& form) {
        SongList songs;
        QObject::connect(&form, &LoadingWindow::startRequested, &form,
                         [&](const SongList& list) { songs = list; });
        startButton(form)->click();
        return songs;
    }

    ScratchFolder scratch;
    QuizSetup setup;
    const QuizSettings& settings = setup.settings();
    QList<messagebox::Request> shown;
};

TEST_F(SetupWindowTest, SettingsStepStoresThePickedValues) {
    setup.begin(QuizSettings{});
    setup.setPlaylist(QStringLiteral("/lists/last-game.m3u"));
    SettingsStep form(setup);
    QStringList startFolders;
    const QString quiz = playlistOf(4);
    QString answer = quiz;
    form.setOpenDialog([&](QWidget*, const QString& start) {
        startFolders.append(start);
        return answer;
    });
    auto* playlistBox = widgetNamed<QLineEdit>(&form, QStringLiteral("Playlist file"));
    auto* length = widgetNamed<PickList>(&form, QStringLiteral("Quiz length"));
    auto* answerTime = widgetNamed<PickList>(&form, QStringLiteral("Time to answer"));
    QPushButton* next = button(form, "Next");
    EXPECT_TRUE(playlistBox->text().isEmpty()) << "the playlist is chosen anew";
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(length->currentText(), QStringLiteral("250"));
    EXPECT_EQ(answerTime->currentText(), QStringLiteral("20"));

    // Cancelled before any choice: nothing chosen, Next stays off.
    answer.clear();
    button(form, "Browse")->click();
    EXPECT_TRUE(playlistBox->text().isEmpty());
    EXPECT_FALSE(next->isEnabled());
    EXPECT_EQ(startFolders.last(), demoFolder());

    answer = quiz;
    button(form, "Browse")->click();
    EXPECT_EQ(settings.playlistPath, answer);
    EXPECT_EQ(playlistBox->text(), answer);
    EXPECT_TRUE(next->isEnabled()) << "at once, not at a later look";

    // A cancelled dialog keeps the earlier choice.
    answer.clear();
    button(form, "Browse")->click();
    EXPECT_EQ(settings.playlistPath, quiz);
    EXPECT_EQ(startFolders.last(), scratch.folder());

    QTest::keyClicks(length, QStringLiteral("5"));
    QTest::keyClicks(answerTime, QStringLiteral("6"));
    EXPECT_EQ(length->currentText(), QStringLiteral("250"));
    EXPECT_EQ(answerTime->currentText(), QStringLiteral("20"));
    EXPECT_FALSE(length->isEditable());
    EXPECT_TRUE(playlistBox->isReadOnly());

    length->setCurrentText(QStringLiteral("100"));
    answerTime->setCurrentText(QStringLiteral("30"));
    EXPECT_EQ(length->currentNumber(), 100);
    QSignalSpy nextStep(&setup, &QuizSetup::stepChanged);
    next->click();
    EXPECT_EQ(nextStep.count(), 1);
    EXPECT_EQ(setup.step(), QuizSetup::Step::Players);
    EXPECT_EQ(settings.questionCount, 100);
    EXPECT_EQ(settings.secondsToAnswer, 30);
}

TEST_F(SetupWindowTest, LoadingWindowLoadsAtTheSecondTickThenOffersStart) {
    choosePlaylist(playlistOf(5));
    LoadingWindow form(setup);
    activate(form);
    EXPECT_EQ(status(form), QStringLiteral("Loading the songs - Please wait"));
    form.loadTick();
    EXPECT_FALSE(startButton(form)->isEnabled());
    EXPECT_EQ(status(form), QStringLiteral("Loading the songs - Please wait")) << "not read yet";
    form.loadTick();
    // The list is in; the songs' tags are read before Start! is offered.
    EXPECT_TRUE(status(form).startsWith(QStringLiteral("Reading tags: ")))
        << status(form).toStdString();
    EXPECT_TRUE(status(form).endsWith(QStringLiteral(" of 5")));
    ASSERT_TRUE(tagsRead(form));
    EXPECT_EQ(status(form), QStringLiteral("songs loaded"));
    for (int i = 0; i < 100; ++i)
        form.loadTick(); // the count never overflows
    EXPECT_TRUE(shown.isEmpty());

    const SongList songs = startWith(form);
    EXPECT_EQ(songs.tags.size(), 5u);
    EXPECT_EQ(songs.paths.size(), 5);
    EXPECT_EQ(songs.names.first(), QStringLiteral("Song 0"));
}

TEST_F(SetupWindowTest, SongsAreNamedByTheirTagsAndWhatTheListLeftOutIsReported) {
    const QString tags = qEnvironmentVariable("VELKORA_TEST_DATA") + QStringLiteral("/tags/");
    const QString damaged = scratch.write(QStringLiteral("damaged.mp3"), "just text");
    const QString list = scratch.write(
        QStringLiteral("plain.m3u"),
        ("#EXTM3U\r\n" + tags + "id3v2.mp3\r\n" + tags + "song.flac\r\n#EXTINF:1,Kept Name\r\n" +
         tags + "song.opus\r\n" + scratch.folder() + "/gone.mp3\r\nhttp://radio.invalid/live\r\n" +
         damaged + "\r\n" + tags + "make-fixtures\r\n#EXTINF:1,kept  name\r\n" + tags +
         "song.m4a\r\n" + tags + "vorbis.ogg\r\n")
            .toUtf8());
    choosePlaylist(list);
    LoadingWindow form(setup);
    activate(form);
    form.loadTick();
    form.loadTick();
    ASSERT_TRUE(tagsRead(form));
    EXPECT_TRUE(shown.isEmpty()) << "what is left out is counted, not a message of its own";
    QLabel* summary = nullptr;
    for (QLabel* label : form.findChildren<QLabel*>())
        if (label->text().contains(QStringLiteral("left out")))
            summary = label;
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->text(), QStringLiteral("5 left out: 1 not found, 1 not a local file, 1 "
                                              "unreadable, 1 not audio, 1 duplicate answer text"));

    button(form, "Left out...")->click();
    auto* report = form.findChild<LibraryReportWindow*>();
    ASSERT_NE(report, nullptr);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->rows(),
              (QList<QStringList>{
                  {scratch.folder() + QStringLiteral("/gone.mp3"), QStringLiteral("not found")},
                  // A web address stays as written.
                  {QStringLiteral("http://radio.invalid/live"), QStringLiteral("not a local file")},
                  {damaged, QStringLiteral("unreadable")},
                  {tags + QStringLiteral("make-fixtures"), QStringLiteral("not audio")},
                  {tags + QStringLiteral("song.m4a"),
                   QStringLiteral("duplicate answer text (as \"Kept Name\")")}}));
    report->close();

    EXPECT_EQ(startWith(form).names,
              (QStringList{QStringLiteral("MP3Two \u2013 Id3v2Song"),
                           QStringLiteral("FlacBand \u2013 FlacSong"), QStringLiteral("Kept Name"),
                           QStringLiteral("OggBand \u2013 VorbisSong")}));

    // Too few songs left: refused, saying how many could be played; the report stays.
    const QString few = scratch.write(QStringLiteral("few.m3u"),
                                      ("#EXTM3U\r\n" + tags + "id3v2.mp3\r\n" + tags +
                                       "song.flac\r\n" + tags + "song.opus\r\n" + damaged + "\r\n")
                                          .toUtf8());
    choosePlaylist(few);
    LoadingWindow refused(setup);
    activate(refused);
    refused.loadTick();
    refused.loadTick();
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.last().text.startsWith(QStringLiteral("Only 3 song(s) of")))
        << shown.last().text.toStdString();
    EXPECT_FALSE(chooseAnotherButton(refused)->isHidden());
    EXPECT_FALSE(button(refused, "Left out...")->isHidden());
    EXPECT_EQ(refused.report().count(LeftOutReason::Unreadable), 1);
}

TEST_F(SetupWindowTest, BrokenOrTooShortPlaylistNeverLeadsToStart) {
    struct Case {
        const char* label;
        QString file;
        const char* stepOneSays; // nothing when only its songs can tell
        const char* mustSay;
    };
    const Case cases[] = {
        {"text file named .m3u",
         scratch.write(QStringLiteral("notes.m3u"), "shopping\nlist\nfor\nsaturday\n"), nullptr,
         "Only 0 song(s)"},
        {"a song chosen as a playlist",
         scratch.write(QStringLiteral("song.mp3"), bytesOf("ID3\x03\0\0\0\0\0\x0a\n\n\n")),
         "is not a playlist", "is not a playlist"},
        {"three songs", playlistOf(3), "lists 3 song(s); a quiz needs at least 4",
         "lists 3 song(s)"},
        {"missing file", scratch.path(QStringLiteral("gone.m3u")), "cannot be found",
         "cannot be found"},
        {"no songs", scratch.write(QStringLiteral("nosongs.m3u"), "#EXTM3U\r\n\r\n\r\n\r\n"),
         "Number: 9", "Number: 9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        shown.clear();
        {
            // Said at once in the settings step, whose Next stays off.
            SettingsStep chooser(setup);
            chooser.setOpenDialog([&](QWidget*, const QString&) { return c.file; });
            button(chooser, "Browse")->click();
            if (c.stepOneSays) {
                ASSERT_EQ(shown.size(), 1);
                EXPECT_EQ(shown[0].kind, messagebox::Kind::Error);
                EXPECT_TRUE(shown[0].text.contains(QLatin1String(c.stepOneSays)))
                    << shown[0].text.toStdString();
                EXPECT_FALSE(button(chooser, "Next")->isEnabled());
            } else {
                EXPECT_TRUE(shown.isEmpty());
                EXPECT_TRUE(button(chooser, "Next")->isEnabled());
            }
        }
        // The loading window refuses it all the same (the file may have changed since).
        shown.clear();
        LoadingWindow form(setup);
        QString nextChoice;
        form.setOpenDialog([&](QWidget*, const QString&) { return nextChoice; });
        activate(form);
        form.loadTick();
        form.loadTick();
        ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].kind, messagebox::Kind::Error);
        EXPECT_EQ(shown[0].title, QStringLiteral("Velkora"));
        EXPECT_TRUE(shown[0].text.contains(QLatin1String(c.mustSay)))
            << shown[0].text.toStdString();
        EXPECT_FALSE(startButton(form)->isEnabled());
        EXPECT_FALSE(chooseAnotherButton(form)->isHidden());

        // No reload behind the quiz master's back, however long the window waits.
        activate(form);
        for (int i = 0; i < 5; ++i)
            form.loadTick();
        EXPECT_EQ(shown.size(), 1);

        // Cancelling the choice changes nothing; a good playlist leads on to Start!.
        chooseAnotherButton(form)->click();
        EXPECT_FALSE(chooseAnotherButton(form)->isHidden());
        nextChoice = playlistOf(6);
        chooseAnotherButton(form)->click();
        form.loadTick();
        form.loadTick();
        EXPECT_TRUE(tagsRead(form));
        EXPECT_EQ(status(form), QStringLiteral("songs loaded"));
        EXPECT_EQ(settings.playlistPath, nextChoice);
        EXPECT_EQ(startWith(form).paths.size(), 6);
    }
}

TEST_F(SetupWindowTest, ActivationRestartsOnlyTheWaitNeverALoadUnderWay) {
    choosePlaylist(playlistOf(4));
    LoadingWindow form(setup);
    activate(form);
    form.loadTick();
    activate(form);
    form.loadTick();
    EXPECT_EQ(status(form), QStringLiteral("Loading the songs - Please wait"))
        << "the wait starts again at 0";
    form.loadTick();
    ASSERT_TRUE(tagsRead(form));
    activate(form);
    EXPECT_TRUE(startButton(form)->isEnabled()) << "a loaded list stays ready to start";
    form.loadTick();
    form.loadTick();
    EXPECT_EQ(status(form), QStringLiteral("songs loaded")) << "nothing is read again";
    EXPECT_TRUE(startButton(form)->isEnabled());
}

TEST_F(SetupWindowTest, OpenDialogOffersPlaylistsInAnyLetterCase) {
    scratch.write(QStringLiteral("PARTY.M3U"), "#EXTM3U\n");
    scratch.write(QStringLiteral("quiz.m3u"), "#EXTM3U\n");
    scratch.write(QStringLiteral("linux.m3u8"), "#EXTM3U\n");
    scratch.write(QStringLiteral("radio.PLS"), "[playlist]\n");
    scratch.write(QStringLiteral("shared.xspf"), "<playlist/>\n");
    scratch.write(QStringLiteral("song.mp3"), "x");
    const auto dialog = makePlaylistDialog(nullptr, scratch.folder());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open"));
    EXPECT_EQ(dialog->nameFilters(),
              QStringList{QStringLiteral("Playlists (*.m3u *.m3u8 *.pls *.xspf)")});
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    auto* model = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    // Attached before any event runs, the spy hears the folder's listing come to its end.
    QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
    const QModelIndex folder = model->index(scratch.folder());
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(loaded.cbegin(), loaded.cend(), [&](const QList<QVariant>& signal) {
            return signal.value(0).toString() == scratch.folder();
        });
    }));
    ASSERT_EQ(model->rowCount(folder), 5);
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
    EXPECT_TRUE(listed(QStringLiteral("radio.PLS")));
    EXPECT_TRUE(listed(QStringLiteral("shared.xspf")));
    EXPECT_FALSE(listed(QStringLiteral("song.mp3")));
}

TEST_F(SetupWindowTest, AMusicFolderIsChosenByItsButtonOrByDroppingIt) {
    setup.begin(QuizSettings{});
    SettingsStep form(setup);
    const QString music = scratch.folder();
    QString answer = music;
    form.setFolderDialog([&](QWidget*, const QString&) { return answer; });
    button(form, "Choose a music folder")->click();
    EXPECT_EQ(settings.playlistPath, music);
    EXPECT_TRUE(button(form, "Next")->isEnabled());
    answer.clear();
    button(form, "Choose a music folder")->click();
    EXPECT_EQ(settings.playlistPath, music) << "a cancelled dialog keeps the choice";

    const auto drop = [&](const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &enter);
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &dropped);
        return enter.isAccepted();
    };
    const QString list = playlistOf(4);
    EXPECT_TRUE(drop({QUrl::fromLocalFile(list)}));
    EXPECT_EQ(settings.playlistPath, list);
    EXPECT_FALSE(drop({QUrl::fromLocalFile(list), QUrl::fromLocalFile(music)})) << "one at a time";
    EXPECT_FALSE(drop({QUrl(QStringLiteral("https://example.org/list.m3u"))})) << "local only";
    EXPECT_EQ(settings.playlistPath, list);
}

TEST_F(SetupWindowTest, AMusicFolderLoadsItsAudioFilesNamedByTheirTags) {
    const QString tags = qEnvironmentVariable("VELKORA_TEST_DATA") + QStringLiteral("/tags/");
    const QString music = scratch.folder() + QStringLiteral("/music");
    ASSERT_TRUE(QDir().mkpath(music + QStringLiteral("/70s/.hidden")));
    for (const auto& [from, to] : {std::pair{"id3v2.mp3", "/a.mp3"},
                                   {"song.flac", "/70s/b.flac"},
                                   {"vorbis.ogg", "/70s/c.ogg"},
                                   {"song.opus", "/d.opus"},
                                   {"song.wav", "/70s/.hidden/e.wav"}})
        ASSERT_TRUE(QFile::copy(tags + QLatin1String(from), music + QLatin1String(to)));
    scratch.write(QStringLiteral("music/cover.jpg"), "x");

    setup.begin(QuizSettings{});
    setup.setPlaylist(music);
    LoadingWindow form(setup);
    activate(form);
    form.loadTick();
    form.loadTick();
    ASSERT_TRUE(tagsRead(form));
    EXPECT_TRUE(shown.isEmpty());
    const SongList songs = startWith(form);
    EXPECT_EQ(songs.names, (QStringList{QStringLiteral("MP3Two \u2013 Id3v2Song"),
                                        QStringLiteral("OpusBand \u2013 OpusSong"),
                                        QStringLiteral("FlacBand \u2013 FlacSong"),
                                        QStringLiteral("OggBand \u2013 VorbisSong")}))
        << "files first, then the subfolders, each in name order";
    EXPECT_EQ(songs.paths.size(), 4) << "no hidden file, no picture";

    // Too few songs: said, and another source can be chosen.
    setup.setPlaylist(music + QStringLiteral("/70s"));
    LoadingWindow small(setup);
    activate(small);
    small.loadTick();
    small.loadTick();
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.last().text.contains(QStringLiteral("holds 2 song(s)")))
        << shown.last().text.toStdString();
    EXPECT_FALSE(chooseAnotherButton(small)->isHidden());
}

TEST_F(SetupWindowTest, TheLastSourcesAreOfferedAgainAndTheChosenOneIsRemembered) {
    const QString list = playlistOf(4);
    const QString music = scratch.folder();
    QSettings().setValue(QStringLiteral("recentSources"), QStringList{music, list});
    setup.begin(QuizSettings{});
    SettingsStep form(setup);
    auto* recent = widgetNamed<QToolButton>(&form, QStringLiteral("Recent playlists and folders"));
    ASSERT_NE(recent, nullptr);
    ASSERT_NE(recent->menu(), nullptr);
    const QList<QAction*> offered = recent->menu()->actions();
    ASSERT_EQ(offered.size(), 2);
    EXPECT_EQ(offered.at(0)->text(), music);
    offered.at(1)->trigger();
    EXPECT_EQ(settings.playlistPath, list);
    button(form, "Next")->click();
    EXPECT_EQ(QSettings().value(QStringLiteral("recentSources")).toStringList(),
              (QStringList{list, music}));

    QSettings().remove(QStringLiteral("recentSources"));
    SettingsStep fresh(setup);
    EXPECT_FALSE(widgetNamed<QToolButton>(&fresh, QStringLiteral("Recent playlists and folders"))
                     ->isEnabled())
        << "nothing to offer yet";
}
