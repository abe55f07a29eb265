#include "core/WebAddress.h"
#include "platform/Joysticks.h"
#include "platform/WebLink.h"
#include "tests/support/QuizFixture.h"
#include "tests/support/TestFiles.h"
#include "ui/info/InfoWindow.h"
#include "ui/results/ResultsWindow.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QUrl>

// Records the addresses the desktop was asked to open, instead of starting a browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class DesktopTest : public QuizFixture {
protected:
    void SetUp() override {
        QuizFixture::SetUp();
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "open");
    }
    void TearDown() override {
        for (const char* scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        QuizFixture::TearDown();
    }
    UrlRecorder recorder;
};

TEST_F(DesktopTest, LogoAndCreditLineOpenTheWebSite) {
    form->show();
    QTest::mouseClick(form->Image5, Qt::LeftButton);
    QTest::mouseClick(form->Label2, Qt::LeftButton);
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0], QUrl(productWebAddress));
    EXPECT_EQ(form->Image5->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(form->Label2->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form->isIdleLook());
    // Only web addresses leave the program.
    openweblink(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(recorder.opened.size(), 2);
}

TEST_F(DesktopTest, OnlyTheInfoAndAssignmentWindowsCanBeClosedFromTheTitleBar) {
    QuizSettings quizSettings;
    SetupCounters counters;
    auto* settings = new SettingsStep(quizSettings, form);
    auto* loading = new LoadingWindow(quizSettings, form);
    auto* results = new ResultsWindow(GameResults{}, form);
    for (QWidget* window : {static_cast<QWidget*>(settings), static_cast<QWidget*>(loading),
                            static_cast<QWidget*>(results)}) {
        window->show();
        EXPECT_FALSE(windowManagerClose(window)) << window->windowTitle().toStdString();
        EXPECT_TRUE(window->isVisible());
    }
    // The loading window removes the command at every activation, harmlessly.
    loading->onActivated();
    loading->onActivated();
    EXPECT_FALSE(windowManagerClose(loading));

    auto* info = new InfoWindow(form);
    info->show();
    EXPECT_TRUE(windowManagerClose(info));
    auto* assignment = new ControlsWindow(quizSettings, counters, joysticks, form);
    assignment->show();
    EXPECT_TRUE(windowManagerClose(assignment));
}

TEST_F(DesktopTest, InfoWindowShowsTheReleaseNotesAndTheTeam) {
    form->showInfo();
    InfoWindow* info = form->findChild<InfoWindow*>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Info"));
    const QStringList lines = info->Text3->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("Velkora Info"));
    EXPECT_EQ(lines[2], QStringLiteral("Velkora Single pc Version 1.2"));
    EXPECT_EQ(lines[3], QStringLiteral("February 2007"));
    EXPECT_EQ(lines[7], QStringLiteral("- New code for playing mp3's and other media "));
    EXPECT_EQ(lines[11], QStringLiteral("- More efficient code"));
    EXPECT_TRUE(info->Text3->isReadOnly());
    EXPECT_EQ(info->Label2->text(), QStringLiteral("founder - programmer"));
    EXPECT_EQ(info->Label4->text(), QStringLiteral("tester - creative designer"));
    EXPECT_EQ(info->Label6->text(), QStringLiteral("commercial representative"));
    EXPECT_EQ(info->Label7->text(),
              QStringLiteral("No reason to live, but we like it that way..."));
    EXPECT_FALSE(info->Image1->pixmap().isNull());
    EXPECT_FALSE(info->Image2->pixmap().isNull());
}

#include "desktop_test.moc"

TEST_F(DesktopTest, EveryWindowIsAnnouncedAsAWindowByItsTitle) {
    QuizSettings quizSettings;
    SetupCounters counters;
    const QList<QWidget*> windows = {
        new SettingsStep(quizSettings, form),
        new PlayerSetupStep(quizSettings, counters, joysticks, form),
        new ControlsWindow(quizSettings, counters, joysticks, form),
        new LoadingWindow(quizSettings, form),
        new ResultsWindow(GameResults{}, form),
        new InfoWindow(form),
    };
    for (QWidget* window : windows) {
        window->show();
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
        ASSERT_NE(accessible, nullptr);
        EXPECT_TRUE(accessible->role() == QAccessible::Dialog ||
                    accessible->role() == QAccessible::Window)
            << window->windowTitle().toStdString() << " has role " << accessible->role();
        EXPECT_EQ(accessible->text(QAccessible::Name), window->windowTitle());
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form)->role(), QAccessible::Window);
}
