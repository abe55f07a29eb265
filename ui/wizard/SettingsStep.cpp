/*
 * A window for the first step of the setup, where the host picks the quiz's source, its length,
 * the time to answer and the game. A source can come from the Open dialog, the folder dialog, the
 * Recent menu or a drag and drop, and each of these ends in chooseSource. chooseSource checks the
 * source, stores it in the QuizSetup and reports any problem. Each change the QuizSetup announces
 * redraws the playlist box and the Next button through showSetup. Next copies the lists' numbers,
 * the rounds and the recent sources into the setup and QSettings, and finishes the settings last.
 * The two dialogs are held as function objects, so setOpenDialog and setFolderDialog can replace
 * them.
 */
#include "ui/wizard/SettingsStep.h"

#include "core/DemoPlaylist.h"
#include "core/FolderSongs.h"
#include "core/QuizSetup.h"
#include "core/RecentSources.h"
#include "core/SourceCheck.h"
#include "ui/common/CloseButton.h"
#include "ui/common/DialogLook.h"
#include "ui/common/Fonts.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"
#include "ui/wizard/PickList.h"
#include "ui/wizard/RoundsWindow.h"

#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStyle>
#include <QToolButton>

// .m3u8 is the UTF-8 name of the same format, written by many Linux players; PLS and XSPF come
// from other players.
const QString SettingsStep::openDialogFilter =
    QStringLiteral("Playlists (*.m3u *.m3u8 *.pls *.xspf)");

// This is Qt's own widget dialog rather than the platform's, and it accepts only files that exist.
// The caller owns the dialog it gets back and decides when to show it.
std::unique_ptr<QFileDialog> makePlaylistDialog(QWidget* parent, const QString& startFolder) {
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Open"), startFolder,
                                                SettingsStep::openDialogFilter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

// Returns the first selected path, or an empty text when the dialog is cancelled.
QString chooseMusicFolder(QWidget* parent, const QString& startFolder) {
    QFileDialog dialog(parent, QStringLiteral("Choose a music folder"), startFolder);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    // The songs are shown beside the folders, so the host sees what the folder will bring.
    dialog.setNameFilter(QStringLiteral("Music (%1)").arg(folder::audioNamePatterns().join(u' ')));
    // An accepted dialog with nothing selected also gives an empty text, since constFirst of an
    // empty list must not be read.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// Same result rules as chooseMusicFolder; the unique_ptr deletes the dialog when this returns.
QString choosePlaylistFile(QWidget* parent, const QString& startFolder) {
    const std::unique_ptr<QFileDialog> dialog = makePlaylistDialog(parent, startFolder);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

namespace {

QLabel* makeLabel(QWidget* parent, const QString& text, QRect geometry, double points,
                  bool bold = false) {
    auto* label = plainLabel(text, parent);
    label->setGeometry(geometry);
    label->setFont(sansSerif(points, bold));
    return label;
}

// A small square button beside the playlist box, named by its tool tip.
QPushButton* iconButton(QWidget* parent, int left, QStyle::StandardPixmap icon,
                        const QString& name) {
    auto* button = new QPushButton(parent);
    // The top of 840 and the height of 375 match the playlist box's, so every button lines up
    // beside it.
    button->setGeometry(twipsRect(left, 840, 375, 375));
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(13, 13));
    button->setAccessibleName(name);
    setPlainToolTip(button, name);
    return button;
}

PickList* pickList(QWidget* parent, const QList<int>& numbers, int initial, QRect geometry,
                   const QString& name) {
    auto* combo = new PickList(numbers, initial, name, parent);
    combo->setGeometry(geometry);
    combo->setFont(sansSerif(9.75));
    return combo;
}

} // namespace

// The real dialogs are the defaults; setOpenDialog and setFolderDialog replace them.
SettingsStep::SettingsStep(QuizSetup& setup, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_setup(setup),
      m_openDialog(choosePlaylistFile), m_folderDialog(chooseMusicFolder) {
    setObjectName(QStringLiteral("settingsStep"));
    // Closing the step deletes it, so anything that keeps a pointer to it must expect it to
    // vanish.
    setAttribute(Qt::WA_DeleteOnClose);
    dressAsDialog(this, QStringLiteral("Settings"), twipsSize(5700, 3495));
    fillWhite(this);

    makeLabel(this, QStringLiteral("Step 1 of 2"), twipsRect(0, 0, 1095, 255), 8.25, true);
    makeLabel(this, QStringLiteral("Select a playlist or a music folder"),
              twipsRect(960, 360, 3855, 255), 9.75);
    m_playlistBox = new QLineEdit(this);
    m_playlistBox->setGeometry(twipsRect(960, 840, 3495, 375));
    m_playlistBox->setReadOnly(true);
    m_playlistBox->setAccessibleName(QStringLiteral("Playlist file"));
    QPushButton* browseButton =
        iconButton(this, 4560, QStyle::SP_DirOpenIcon, QStringLiteral("Browse"));
    // Beside it, a whole music folder instead of a playlist.
    QPushButton* folderButton =
        iconButton(this, 5010, QStyle::SP_DirIcon, QStringLiteral("Choose a music folder"));
    setAcceptDrops(true);
    // Below them, the sources chosen lately, to choose again.
    m_recentButton = new QToolButton(this);
    m_recentButton->setGeometry(twipsRect(4560, 1260, 825, 255));
    m_recentButton->setText(QStringLiteral("Recent"));
    m_recentButton->setAccessibleName(QStringLiteral("Recent playlists and folders"));
    m_recentButton->setPopupMode(QToolButton::InstantPopup);
    auto* recent = new QMenu(m_recentButton);
    // The menu is filled once, here; a source that next() remembers appears only in a step built
    // later.
    const QStringList sources = QSettings().value(QStringLiteral("recentSources")).toStringList();
    for (const QString& source : sources) {
        // A menu item reads "&" as its shortcut mark; a path's own "&" is doubled to stay one.
        QAction* item = recent->addAction(QString(source).replace(u'&', QStringLiteral("&&")));
        // The lambda keeps the unescaped path, so the doubled "&" of the menu text never reaches
        // chooseSource. Setting m_dialogFileName also makes later dialogs start in that source's
        // folder.
        connect(item, &QAction::triggered, this, [this, source] {
            m_dialogFileName = source;
            chooseSource(source);
        });
    }
    m_recentButton->setMenu(recent);
    m_recentButton->setEnabled(!sources.isEmpty());

    makeLabel(this, QStringLiteral("Quizlength (questions)"), twipsRect(960, 1440, 2175, 255),
              9.75);
    // Lengths run from 50 to 250 and start at 250; answer times are 10, 20, 30 or 60 seconds and
    // start at 20.
    m_lengthList = pickList(this, {50, 100, 150, 200, 250}, 250, twipsRect(3360, 1440, 735, 315),
                            QStringLiteral("Quiz length"));
    makeLabel(this, QStringLiteral("Time to answer (seconds)"), twipsRect(960, 1920, 2295, 255),
              9.75);
    m_answerTimeList = pickList(this, {10, 20, 30, 60}, 20, twipsRect(3360, 1920, 735, 315),
                                QStringLiteral("Time to answer"));
    // This lets eventFilter see the lists' key presses before the lists do.
    m_lengthList->installEventFilter(this);
    m_answerTimeList->installEventFilter(this);
    // The game: the classic one, or a show of rounds; remembered, with the rounds.
    makeLabel(this, QStringLiteral("Game"), twipsRect(960, 2400, 735, 255), 9.75);
    m_gameList = new QComboBox(this);
    m_gameList->setGeometry(twipsRect(1800, 2400, 1095, 315));
    m_gameList->setAccessibleName(QStringLiteral("Game"));
    m_gameList->addItems({QStringLiteral("Classic"), QStringLiteral("Show")});
    // The index is set before the connect below, so the startup choice neither calls chooseShow
    // nor redraws anything.
    m_gameList->setCurrentIndex(QuizSetup::showChosen() ? 1 : 0);
    m_roundsButton = new QPushButton(QStringLiteral("&Rounds..."), this);
    m_roundsButton->setGeometry(twipsRect(3000, 2400, 1095, 315));
    m_showLine = makeLabel(this, QString(), twipsRect(4200, 2400, 1455, 255), 8.25);
    m_showLine->setObjectName(QStringLiteral("showLine"));
    // showGame reads m_rounds, so they must be loaded before the call below.
    m_rounds = Show::remembered();
    connect(m_gameList, &QComboBox::currentIndexChanged, this, [this](int index) {
        QuizSetup::chooseShow(index == 1);
        showGame();
    });
    connect(m_roundsButton, &QPushButton::clicked, this, &SettingsStep::editRounds);
    // Called by hand because the initial index set above fired no handler.
    showGame();

    auto* backButton = new QPushButton(QStringLiteral("&Back"), this);
    backButton->setGeometry(twipsRect(960, 3000, 1095, 375));
    backButton->setEnabled(false); // the first step
    m_nextButton = new QPushButton(QStringLiteral("&Next"), this);
    m_nextButton->setGeometry(twipsRect(2160, 3000, 1095, 375));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(twipsRect(3360, 3000, 1095, 375));
    connect(cancelButton, &QPushButton::clicked, &m_setup, &QuizSetup::cancel);

    connect(browseButton, &QPushButton::clicked, this, &SettingsStep::browseForPlaylist);
    connect(folderButton, &QPushButton::clicked, this, &SettingsStep::chooseFolder);
    connect(m_nextButton, &QPushButton::clicked, this, &SettingsStep::next);
    // Each change of the setup refreshes the box and whether Next is enabled.
    connect(&m_setup, &QuizSetup::changed, this, &SettingsStep::showSetup);

    removeCloseButton(this);
    // The playlist box starts empty whatever the last quiz played: the file is chosen anew.
    m_setup.setPlaylist(QString());
}

void SettingsStep::showSetup() {
    const QString& source = m_setup.settings().playlistPath;
    m_playlistBox->setText(source);
    // Next stays disabled without a playlist, and also for a source whose check found a problem.
    m_nextButton->setEnabled(m_setup.hasPlaylist() && !refused());
}

bool SettingsStep::refused() const {
    // True only while the setup's path is still the source last checked and that check found a
    // problem. If the setup's path changes to anything else, this turns false.
    return m_setup.settings().playlistPath == m_checkedSource && !m_sourceProblem.isEmpty();
}

void SettingsStep::chooseSource(const QString& source) {
    // A source that cannot make a quiz is said at once, before every player has been set up.
    if (source != m_checkedSource || !m_sourceProblem.isEmpty()) {
        m_checkedSource = source;
        m_sourceProblem = sourceProblem(source);
    }
    // Even a bad source is stored, so the box shows it; refused keeps Next disabled.
    m_setup.setPlaylist(source);
    if (!m_sourceProblem.isEmpty())
        messagebox::error(this, QString(), m_sourceProblem);
}

void SettingsStep::browseForPlaylist() {
    // Before anything is chosen the dialog opens in the demo playlist folder. After that it opens
    // in the folder holding the last chosen path, which is the parent when that path is a folder.
    const QString startFolder = m_dialogFileName.isEmpty()
                                    ? demoPlaylistFolder()
                                    : QFileInfo(m_dialogFileName).absolutePath();
    const QString chosen = m_openDialog(this, startFolder);
    // Without a window manager nobody hands the keyboard back after the dialog.
    activateWindow();
    if (!chosen.isEmpty())
        m_dialogFileName = chosen;
    // On cancel the previous name, which may be empty, is chosen again, so any problem it had is
    // shown once more.
    chooseSource(m_dialogFileName);
}

void SettingsStep::chooseFolder() {
    const QString start =
        m_dialogFileName.isEmpty() ? QDir::homePath() : QFileInfo(m_dialogFileName).absolutePath();
    const QString chosen = m_folderDialog(this, start);
    activateWindow();
    // Unlike browseForPlaylist, a cancelled folder dialog leaves the setup untouched.
    if (chosen.isEmpty())
        return;
    m_dialogFileName = chosen;
    chooseSource(chosen);
}

namespace {

// The one local file or folder a drag carries; empty for anything else.
QString droppedSource(const QMimeData* data) {
    // Only a drag of exactly one local URL qualifies; two files, or a web link, give an empty
    // text.
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().first().isLocalFile())
        return QString();
    const QString path = data->urls().first().toLocalFile();
    const QFileInfo info(path);
    // A path that is neither a folder nor a file, such as one already deleted, is refused.
    return info.isDir() || info.isFile() ? info.absoluteFilePath() : QString();
}

} // namespace

void SettingsStep::dragEnterEvent(QDragEnterEvent* event) {
    // A drag left unaccepted shows no drop cursor, and dropEvent is not offered it.
    if (!droppedSource(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void SettingsStep::dropEvent(QDropEvent* event) {
    const QString source = droppedSource(event->mimeData());
    if (source.isEmpty())
        return;
    event->acceptProposedAction();
    m_dialogFileName = source;
    chooseSource(source);
}

void SettingsStep::next() {
    // The same test that disables the button is repeated here, so a call that reaches next()
    // anyway still does nothing.
    if (!m_setup.hasPlaylist() || refused())
        return;
    // The length list's number is passed even while a show has disabled the list.
    m_setup.setQuestionCount(m_lengthList->currentNumber());
    m_setup.setSecondsToAnswer(m_answerTimeList->currentNumber());
    // Index 1 is "Show"; the classic game passes an empty round list.
    m_setup.setRounds(m_gameList->currentIndex() == 1 ? m_rounds : QList<Round>{});
    // The list is read and written back under the same key the constructor's Recent menu reads.
    QSettings remembered;
    remembered.setValue(
        QStringLiteral("recentSources"),
        withRecentSource(remembered.value(QStringLiteral("recentSources")).toStringList(),
                         m_setup.settings().playlistPath));
    // Called last, once every value above is in the setup.
    m_setup.finishSettings();
}

void SettingsStep::showGame() {
    // Index 1 follows the order of the addItems call: Classic, then Show.
    const bool show = m_gameList->currentIndex() == 1;
    // A show's length is the sum of its rounds.
    m_lengthList->setEnabled(!show);
    m_roundsButton->setEnabled(show);
    m_showLine->setText(show ? QStringLiteral("%1 rounds, %2 questions")
                                   .arg(m_rounds.size())
                                   .arg(Show(m_rounds).questionCount())
                             : QString());
}

void SettingsStep::editRounds() {
    // The window is modal only to this step and is opened with open(), not exec(), so this returns
    // at once. It deletes itself on close.
    auto* window = new RoundsWindow(m_rounds, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowModality(Qt::WindowModal);
    // The rounds are read when the window is accepted, while it still exists; Cancel leaves both
    // m_rounds and the remembered rounds as they were.
    connect(window, &QDialog::accepted, this, [this, window] {
        m_rounds = window->rounds();
        Show::remember(m_rounds);
        showGame();
    });
    window->open();
}

bool SettingsStep::eventFilter(QObject* watched, QEvent* event) {
    // The lists are pick-only: typed characters never change them.
    if ((watched == m_lengthList || watched == m_answerTimeList) &&
        event->type() == QEvent::KeyPress) {
        // Any key with text, such as "5", is swallowed; keys without text, such as the arrows,
        // reach the list.
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}
