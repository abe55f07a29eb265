#include "core/QuizSetup.h"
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
    QWidget* logo = widgetNamed(form, QStringLiteral("bigLogo"));
    QWidget* creditLine = widgetNamed(form, QStringLiteral("creditLine"));
    ASSERT_TRUE(logo && creditLine);
    QTest::mouseClick(logo, Qt::LeftButton);
    QTest::mouseClick(creditLine, Qt::LeftButton);
    ASSERT_EQ(recorder.opened.size(), 2);
    EXPECT_EQ(recorder.opened[0], QUrl(productWebAddress));
    EXPECT_EQ(logo->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(creditLine->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form->isIdleLook());
    // Only web addresses leave the program.
    openWebAddress(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(recorder.opened.size(), 2);
}

TEST_F(DesktopTest, OnlyTheInfoAndControlsWindowsCanBeClosedFromTheTitleBar) {
    QuizSetup setup;
    auto* settings = new SettingsStep(setup, form);
    auto* loading = new LoadingWindow(setup, form);
    auto* results = new ResultsWindow(GameResults{}, form);
    for (QWidget* window : {static_cast<QWidget*>(settings), static_cast<QWidget*>(loading),
                            static_cast<QWidget*>(results)}) {
        window->show();
        EXPECT_FALSE(windowManagerClose(window)) << window->windowTitle().toStdString();
        EXPECT_TRUE(window->isVisible());
    }
    // The loading window removes the command at every activation, harmlessly.
    for (int i = 0; i < 2; ++i) {
        QEvent activation(QEvent::WindowActivate);
        QApplication::sendEvent(loading, &activation);
    }
    EXPECT_FALSE(windowManagerClose(loading));

    auto* info = new InfoWindow(form);
    info->show();
    EXPECT_TRUE(windowManagerClose(info));
    auto* controls = new ControlsWindow(setup, joysticks, nullptr, form);
    controls->show();
    EXPECT_TRUE(windowManagerClose(controls));
}

TEST_F(DesktopTest, InfoWindowShowsTheReleaseNotesAndTheTeam) {
    form->showInfo();
    InfoWindow* info = form->findChild<InfoWindow*>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->windowTitle(), QStringLiteral("Info"));
    auto* notes = widgetNamed<QPlainTextEdit>(info, QStringLiteral("Release notes"));
    ASSERT_NE(notes, nullptr);
    const QStringList lines = notes->toPlainText().split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("Velkora Info"));
    EXPECT_EQ(lines[2], QStringLiteral("Velkora Single pc Version 1.2"));
    EXPECT_EQ(lines[3], QStringLiteral("February 2007"));
    EXPECT_EQ(lines[7], QStringLiteral("- New code for playing mp3's and other media "));
    EXPECT_EQ(lines[11], QStringLiteral("- More efficient code"));
    EXPECT_TRUE(notes->isReadOnly());
    for (const char* text :
         {"founder - programmer", "tester - creative designer", "commercial representative",
          "No reason to live, but we like it that way..."})
        EXPECT_NE(widgetNamed<QLabel>(info, QString::fromLatin1(text)), nullptr) << text;
    for (const char* picture : {"Portrait: Velkora team: code", "Velkora logo"}) {
        auto* label = widgetNamed<QLabel>(info, QString::fromLatin1(picture));
        ASSERT_NE(label, nullptr) << picture;
        EXPECT_FALSE(label->pixmap().isNull()) << picture;
    }
}

#include "desktop_test.moc"

TEST_F(DesktopTest, EveryWindowIsAnnouncedAsAWindowByItsTitle) {
    QuizSetup setup;
    const QList<QWidget*> windows = {
        new SettingsStep(setup, form),
        new PlayerSetupStep(setup, joysticks, form),
        new ControlsWindow(setup, joysticks, nullptr, form),
        new LoadingWindow(setup, form),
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
