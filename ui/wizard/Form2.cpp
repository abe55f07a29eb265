// Form2: setup step 1, the settings.
#include "Form2.h"

#include "Artwork.h"
#include "DemoPlaylist.h"
#include "PickList.h"
#include "QuizSettings.h"
#include "RemoveCloseMenuItem.h"
#include "Twips.h"
#include "WindowRole.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

// .m3u8 is the UTF-8 name of the same format, written by many Linux players.
const QString Form2::openDialogFilter = QStringLiteral("M3U playlists (*.m3u *.m3u8)");

// Builds the playlist Open dialog without showing it, so a caller can drive it before exec. It
// opens in startFolder, shows only the M3U filter, uses Qt's own dialog instead of the platform
// one, and accepts only a file that already exists.
std::unique_ptr<QFileDialog> makePlaylistDialog(QWidget* parent, const QString& startFolder) {
    auto dialog = std::make_unique<QFileDialog>(parent, QStringLiteral("Open"), startFolder,
                                                Form2::openDialogFilter);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

// Runs the dialog modally and returns the first selected path. A cancel, or an accept with nothing
// selected, gives an empty string, which callers read as "keep the current file". The unique_ptr
// deletes the dialog when the function returns.
QString choosePlaylistFile(QWidget* parent, const QString& startFolder) {
    const std::unique_ptr<QFileDialog> dialog = makePlaylistDialog(parent, startFolder);
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

namespace {

// Places a label at a fixed spot with the form's font. The size is a double so that fractional
// sizes such as 8.25 and 9.75 are kept.
QLabel* makeLabel(QWidget* parent, const QString& text, QRect geometry, double points,
                  bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(geometry);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(points);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// Builds a pick-only list of the given numbers with initial preselected, gives it a fixed spot and
// the 9.75-point form font, and passes name straight to PickList.
PickList* pickList(QWidget* parent, const QList<int>& numbers, int initial, QRect geometry,
                   const QString& name) {
    auto* combo = new PickList(numbers, initial, name, parent);
    combo->setGeometry(geometry);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(9.75);
    combo->setFont(font);
    return combo;
}

} // namespace

// The window is fixed in size and, through WA_DeleteOnClose, is deleted once closed, so nothing
// may use the pointer after cmdNext_Click closes it. showOpenDialog starts as the real dialog and
// can be swapped afterwards.
Form2::Form2(QuizSettings& settings, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), m_settings(settings) {
    announceAsDialog(this);
    setWindowTitle(QStringLiteral("Settings"));
    setWindowIcon(artwork::windowIcon());
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsSize(5700, 3015));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    showOpenDialog = choosePlaylistFile;

    Label1 = makeLabel(this, QStringLiteral("Step 1 of 2"), twipsRect(0, 0, 1095, 255), 8.25, true);
    Label2 = makeLabel(this, QStringLiteral("Select the .m3u file (winamp playlist)"),
                       twipsRect(960, 360, 3855, 255), 9.75);
    txtpad = new QLineEdit(this);
    txtpad->setGeometry(twipsRect(960, 840, 3495, 375));
    txtpad->setReadOnly(true);
    txtpad->setAccessibleName(QStringLiteral("Playlist file"));
    Command1 = new QPushButton(this);
    Command1->setGeometry(twipsRect(4560, 840, 375, 375));
    Command1->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Command1->setIconSize(QSize(13, 13));
    Command1->setAccessibleName(QStringLiteral("Browse"));
    Command1->setToolTip(QStringLiteral("Browse"));

    Label3 = makeLabel(this, QStringLiteral("Quizlength (questions)"),
                       twipsRect(960, 1440, 2175, 255), 9.75);
    // Quiz length is one of 50 to 250 questions and starts at 250; the time to answer starts at 20
    // of 10, 20, 30 or 60 seconds.
    Combo1 = pickList(this, {50, 100, 150, 200, 250}, 250, twipsRect(3360, 1440, 735, 315),
                      QStringLiteral("Quiz length"));
    Label4 = makeLabel(this, QStringLiteral("Time to answer (seconds)"),
                       twipsRect(960, 1920, 2295, 255), 9.75);
    Combo2 = pickList(this, {10, 20, 30, 60}, 20, twipsRect(3360, 1920, 735, 315),
                      QStringLiteral("Time to answer"));
    // The form filters the lists' key presses before the lists see them; see eventFilter.
    Combo1->installEventFilter(this);
    Combo2->installEventFilter(this);

    cmdNext = new QPushButton(QStringLiteral("&Next"), this);
    cmdNext->setGeometry(twipsRect(2160, 2520, 1095, 375));
    // Next starts disabled; Timer1 turns it on once a playlist path shows in the field.
    cmdNext->setEnabled(false);

    Timer1 = new QTimer(this);
    // A 50 ms poll rather than a text-change signal, so Next trails the field by at most one tick.
    Timer1->setInterval(50);
    connect(Timer1, &QTimer::timeout, this, &Form2::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &Form2::Command1_Click);
    connect(cmdNext, &QPushButton::clicked, this, &Form2::cmdNext_Click);

    RemoveCloseMenuItem(this);
    // Started last, because Timer1_Timer reads txtpad and cmdNext, which exist only from here on.
    Timer1->start();
}

void Form2::Command1_Click() {
    // The first browse opens in the demo playlist folder, later ones in the folder of the last
    // chosen file; after /music/quiz.m3u the next dialog opens in /music.
    const QString startFolder = m_dialogFileName.isEmpty()
                                    ? demoPlaylistFolder()
                                    : QFileInfo(m_dialogFileName).absolutePath();
    const QString chosen = showOpenDialog(this, startFolder);
    // Without a window manager nobody hands the keyboard back after the dialog.
    activateWindow();
    // A cancel keeps the earlier choice, but the settings and the field are rewritten either way;
    // a cancel before any choice leaves both empty and Next disabled.
    if (!chosen.isEmpty())
        m_dialogFileName = chosen;
    m_settings.m3upad = m_dialogFileName;
    txtpad->setText(m_settings.m3upad);
}

void Form2::Timer1_Timer() {
    // Enabled exactly when the read-only field holds a path.
    cmdNext->setEnabled(!txtpad->text().isEmpty());
}

void Form2::cmdNext_Click() {
    // The settings are written before the signal, so whatever handles it sees the new length and
    // time; every listed value fits in int16_t.
    m_settings.aantalvragen = static_cast<int16_t>(Combo1->currentNumber());
    m_settings.antwoordtijd = static_cast<int16_t>(Combo2->currentNumber());
    emit playerSetupRequested();
    close();
}

// A key press that produces text is swallowed, so typing letters or digits never changes a list;
// keys without text, such as the arrows and Tab, still reach it.
bool Form2::eventFilter(QObject* watched, QEvent* event) {
    // The lists are pick-only: typed characters never change them.
    if ((watched == Combo1 || watched == Combo2) && event->type() == QEvent::KeyPress) {
        if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
            return true;
    }
    // All other events, and events for other objects, take the normal path.
    return QWidget::eventFilter(watched, event);
}
