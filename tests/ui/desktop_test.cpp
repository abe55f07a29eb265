/*
 * Tests that run on the full quiz fixture with http, https and file addresses routed to a recorder
 * instead of a browser. They check that the logo and credit line open the product address and that
 * only the Info and Controls windows accept a title-bar close. They also check the info window's
 * notes and team, that HTML-like names and playlist lines show as plain text everywhere, and that
 * every window is announced by its title.
 */
#include "core/QuizSetup.h"
#include "core/WebAddress.h"
#include "platform/Joysticks.h"
#include "platform/WebLink.h"
#include "tests/support/QuizFixture.h"
#include "tests/support/TestFiles.h"
#include "ui/info/InfoWindow.h"
#include "ui/results/HallOfFameWindow.h"
#include "ui/results/ResultsWindow.h"
#include "ui/wizard/ControlsWindow.h"
#include "ui/wizard/LibraryReportWindow.h"
#include "ui/wizard/LoadingWindow.h"
#include "ui/wizard/PlayerSetupStep.h"
#include "ui/wizard/SettingsStep.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QUrl>

// Records the addresses the desktop was asked to open, instead of starting a browser.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // Every address handed to the desktop, in order.
    QList<QUrl> opened;
public slots:
    // Found by name through QDesktopServices, so it must stay a slot.
    void open(const QUrl& url) { opened.append(url); }
};

class DesktopTest : public QuizFixture {
protected:
    void SetUp() override {
        QuizFixture::SetUp();
        // The slot is registered by its name, "open"; TearDown removes the handlers before the
        // fixture goes, so none points at a destroyed recorder.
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
    // The logo click comes first, so index 0 is the logo and index 1 the credit line.
    EXPECT_EQ(recorder.opened[0], QUrl(productWebAddress)) << "the logo";
    EXPECT_EQ(recorder.opened[1], QUrl(productWebAddress)) << "the credit line";
    EXPECT_EQ(logo->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(creditLine->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(form->isIdleLook());
    // Only web addresses leave the program.
    openWebAddress(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(recorder.opened.size(), 2);
}

TEST_F(DesktopTest, OnlyTheInfoAndControlsWindowsCanBeClosedFromTheTitleBar) {
    QuizSetup setup;
    // Each window has form as its parent, so it is destroyed with the quiz in TearDown.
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
    // The checks read up to index 11, so at least twelve lines are required.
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

// Texts that guests type and playlists hold, which Qt would read as HTML if let: a picture of
// endless size, a heading, markup with an entity.
const QStringList hostileTexts = {QStringLiteral("<img src=/dev/zero>"),
                                  QStringLiteral("<h1>Pia</h1>"),
                                  QStringLiteral("<b>Bo</b> &amp; &lt;")};

// How many places of the open windows show `text` (labels, boxes, list rows); each label and
// tooltip among them must show it as it is.
int placesShowing(const QString& text) {
    // A label counts when its text contains text, and must then be plain text. A line edit counts
    // when it equals text, or when it shows an ellipsis and its accessible description holds the
    // whole text. A tree counts one per cell that contains text. Any tooltip that contains text
    // must not read as rich text.
    int places = 0;
    const auto checkToolTip = [&](const QString& toolTip, const QString& where) {
        if (toolTip.contains(text) && Qt::mightBeRichText(toolTip))
            ADD_FAILURE() << where.toStdString()
                          << " tooltip reads as HTML: " << toolTip.toStdString();
    };
    for (QWidget* widget : QApplication::allWidgets()) {
        const QString where = widget->metaObject()->className() + QStringLiteral(" ") +
                              widget->objectName() + widget->accessibleName();
        checkToolTip(widget->toolTip(), where);
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->text().contains(text)) {
            ++places;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << where.toStdString();
        } else if (auto* box = qobject_cast<QLineEdit*>(widget);
                   box && (box->text() == text ||
                           // shortened to fit, and told whole to screen readers
                           (box->accessibleDescription() == text &&
                            box->text().endsWith(QChar(0x2026))))) {
            ++places;
        } else if (auto* list = qobject_cast<QTreeWidget*>(widget)) {
            for (QTreeWidgetItemIterator it(list); *it; ++it)
                for (int c = 0; c < list->columnCount(); ++c) {
                    places += (*it)->text(c).contains(text) ? 1 : 0;
                    checkToolTip((*it)->toolTip(c), where);
                }
        }
    }
    return places;
}

// Guests' names, team names and a playlist's lines that look like HTML are shown as written in
// every window that shows them, and the printout keeps them as written too.
TEST_F(DesktopTest, NamesAndPathsThatLookLikeHtmlAreShownAsText) {
    // The setup: a guest types such a name, and the Controls window opens for them.
    SettingsStep* settings = settingsStepWithDemoPlaylist();
    ASSERT_NE(settings, nullptr);
    widgetNamed<QPushButton>(settings, QStringLiteral("Next"))->click();
    auto* step = openWindow<PlayerSetupStep>();
    ASSERT_NE(step, nullptr);
    step->checkDevices();
    widgetNamed<QRadioButton>(step, QStringLiteral("One player"))->click();
    widgetNamed<QLineEdit>(step, QStringLiteral("Your name"))->setText(hostileTexts[0]);
    QApplication::processEvents();
    EXPECT_GE(placesShowing(hostileTexts[0]), 1) << "player setup";
    widgetNamed<QPushButton>(step, QStringLiteral("Next"))->click();
    auto* controls = openWindow<ControlsWindow>();
    ASSERT_NE(controls, nullptr);
    QApplication::processEvents();
    EXPECT_GE(placesShowing(hostileTexts[0]), 1) << "Controls window";
    // Cancel ends the whole setup.
    widgetNamed<QPushButton>(controls, QStringLiteral("Cancel"))->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cancel in the Controls window must close the whole wizard, not just that window.
    ASSERT_FALSE(quiz->wizard.isOpen());

    // The game is set up directly in the state, three players in total, with the three hostile
    // names as players 1 to 3.
    GameFixture::songList(state(), 10);
    GameFixture::players(state(), 3, 5, 20);
    for (int p = 1; p <= 3; ++p)
        state().players(p).name = hostileTexts[p - 1];
    model->launchGame();
    for (const QString& name : hostileTexts)
        EXPECT_GE(placesShowing(name), 1) << "main window: " << name.toStdString();

    // Their phones drop: the rejoin panel names them.
    QList<RejoinPanel::Link> links;
    for (const QString& name : hostileTexts)
        links.append({name, QUrl(QStringLiteral("http://127.0.0.1:9/p/token"))});
    form->showRejoinLinks(links);
    form->show();
    QApplication::processEvents();
    for (const QString& name : hostileTexts)
        EXPECT_GE(placesShowing(name), 2) << "rejoin panel: " << name.toStdString();
    // An empty list clears the rejoin panel before the game goes on.
    form->showRejoinLinks({});

    // The game ends: the results, their printout and the hall of fame.
    for (int q = 0; q < state().questionCount && !quiz->resultsWindow(); ++q) {
        for (int p = 1; p <= 2; ++p)
            key(p, p == 2 ? rightAnswer() : wrongAnswer());
        for (int t = 0; t < 10000 && model->answersOpen(); ++t)
            model->clockTick();
        finishDelay();
    }
    ResultsWindow* results = quiz->resultsWindow();
    ASSERT_NE(results, nullptr);
    QApplication::processEvents();
    for (const QString& name : hostileTexts) {
        EXPECT_GE(placesShowing(name), 2) << "results: " << name.toStdString();
        const QList<PrintLine> page = results->page();
        // The printout is checked as lines of text, so each name must appear whole in at least one
        // line.
        EXPECT_TRUE(std::any_of(page.begin(), page.end(),
                                [&](const PrintLine& line) { return line.text.contains(name); }))
            << "printout: " << name.toStdString();
    }
    // The results are closed before the hall of fame opens; openGame(0) opens the first stored
    // game.
    widgetNamed<QPushButton>(results, QStringLiteral("Close"))->click();
    item({QStringLiteral("File"), QStringLiteral("Hall of fame")})->trigger();
    auto* hall = form->findChild<HallOfFameWindow*>();
    ASSERT_NE(hall, nullptr);
    QDialog* scores = hall->openGame(0);
    ASSERT_NE(scores, nullptr);
    for (const QString& name : hostileTexts)
        EXPECT_GE(placesShowing(name), 1) << "hall of fame: " << name.toStdString();
    scores->close();
    hall->close();

    // A playlist's lines left out, each with its tooltip.
    LibraryReport report;
    for (const QString& line : hostileTexts)
        report.leftOut.push_back({line, LeftOutReason::NotFound, QString()});
    LibraryReportWindow leftOut(report);
    leftOut.show();
    QApplication::processEvents();
    for (const QString& line : hostileTexts)
        EXPECT_GE(placesShowing(line), 1) << "left out: " << line.toStdString();
}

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
        // A screen reader hears the window title as the window's name.
        EXPECT_EQ(accessible->text(QAccessible::Name), window->windowTitle());
    }
    // The main window itself must be a Window, not a Dialog.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(form)->role(), QAccessible::Window);
}
