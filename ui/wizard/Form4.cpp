// Form4: the loading window.
#include "Form4.h"

#include "Artwork.h"
#include "Form2.h"
#include "LoadM3U.h"
#include "MessageBoxes.h"
#include "QuizSettings.h"
#include "RemoveCloseMenuItem.h"
#include "Twips.h"
#include "WindowRole.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// Text for a playlist that cannot make a quiz. Loaded means the file was read but lists fewer than
// minimumSongs; with 3 songs: "lists 3 song(s); a quiz needs at least 4." Other outcomes give an
// empty text, which load() does not show.
QString refusal(const QString& file, const playlist::Result& result, qsizetype songs) {
    switch (result.outcome) {
    case playlist::Outcome::Missing:
        return QStringLiteral("The playlist \"%1\" cannot be found.").arg(file);
    case playlist::Outcome::TooFewLines:
        return QStringLiteral("The playlist \"%1\" is too short: it lists no songs.").arg(file);
    case playlist::Outcome::NoHeader:
        return QStringLiteral(
                   "\"%1\" is not an extended M3U playlist: its first line is not #EXTM3U.")
            .arg(file);
    case playlist::Outcome::Loaded:
        return QStringLiteral("The playlist \"%1\" lists %2 song(s); a quiz needs at least %3.")
            .arg(file)
            .arg(songs)
            .arg(Form4::minimumSongs);
    default:
        return QString(); // the reader has already said what is wrong
    }
}

} // namespace

// A QDialog, not deleted on close by this code; Timer1 ticks once a second to time the load.
Form4::Form4(QuizSettings& settings, QWidget* parent) : QDialog(parent), m_settings(settings) {
    announceAsDialog(this);
    setWindowTitle(QStringLiteral("Loading..."));
    setWindowIcon(artwork::windowIcon());
    setFixedSize(twipsSize(6690, 1920));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    showOpenDialog = choosePlaylistFile;

    Label1 = new QLabel(QStringLiteral("Loading m3u list - Please wait"), this);
    Label1->setGeometry(twipsRect(120, 480, 6255, 495));
    Label1->setAlignment(Qt::AlignCenter);
    QFont big(QStringLiteral("MS Sans Serif"));
    big.setPointSize(18);
    Label1->setFont(big);

    Command1 = new QPushButton(QStringLiteral("Start!"), this);
    Command1->setGeometry(twipsRect(2640, 1200, 1335, 495));
    QFont button(QStringLiteral("MS Sans Serif"));
    button.setPointSize(12);
    Command1->setFont(button);
    Command1->setEnabled(false);

    Command2 = new QPushButton(QStringLiteral("Choose another playlist..."), this);
    Command2->setGeometry(twipsRect(1800, 1200, 3015, 495));
    Command2->setFont(button);
    Command2->hide();

    tagProgress = new QProgressBar(this);
    tagProgress->setGeometry(twipsRect(600, 120, 5490, 300));
    tagProgress->setTextVisible(false);
    tagProgress->setAccessibleName(QStringLiteral("Reading tags"));
    tagProgress->hide();
    // The count shows at least ten times a second while the tags are read.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, &Form4::showTagProgress);
    // tagsRead runs once the background tag scan has finished.
    connect(&m_scanner, &TagScanner::finished, this, &Form4::tagsRead);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form4::Timer1_Timer);
    connect(Command1, &QPushButton::clicked, this, &Form4::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form4::chooseAnotherPlaylist);

    laadtikken = 0;
    // Also before the first activation: a window manager may show it without activating it.
    RemoveCloseMenuItem(this);
    Timer1->start();
}

void Form4::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QDialog::changeEvent(event);
}

// Each activation resets the ticks, so loading waits two ticks again and Start! goes off until the
// tags are read.
void Form4::Form_Activate() {
    RemoveCloseMenuItem(this);
    laadtikken = 0;
    Command1->setEnabled(false);
}

// Counts up to 2 and loads on the second tick unless the playlist was refused; laadtikken then
// stays at 2, so one load happens per reset. Activated at 0 s, it ticks at 1 s and loads at 2 s.
void Form4::Timer1_Timer() {
    if (laadtikken < 2) {
        ++laadtikken;
        if (laadtikken == 2 && !m_refused)
            load();
    }
}

void Form4::load() {
    playlist::Result result;
    // The reader's own report is shown before the song count is judged.
    const bool loaded = LoadM3U(m_settings.m3upad, liedpaden, liednamen, &result);
    if (result.reported())
        messagebox::error(nullptr, QString(), result.report());
    // At least four paths start the tag scan; the progress shows at once and then every 50 ms
    // until tagsRead.
    if (loaded && liedpaden.size() >= minimumSongs) {
        tags.clear();
        m_scanner.start(liedpaden);
        tagProgress->setRange(0, m_scanner.total());
        tagProgress->show();
        showTagProgress();
        m_progressTimer->start();
        return;
    }
    // The refusal stops Timer1_Timer from loading the same file again after a reset.
    m_refused = true;
    const QString why = refusal(m_settings.m3upad, result, result.paths.size());
    if (!why.isEmpty())
        messagebox::error(this, QString(), why);
    Label1->setText(QStringLiteral("Please choose another playlist"));
    Command1->setEnabled(false);
    Command1->hide();
    Command2->show();
}

// A fixed English locale, so the counts group the same way everywhere, as in 1,234.
void Form4::showTagProgress() {
    const QLocale numbers(QLocale::English);
    Label1->setText(
        QStringLiteral("Reading tags: %1 of %2")
            .arg(numbers.toString(m_scanner.done()), numbers.toString(m_scanner.total())));
    tagProgress->setValue(m_scanner.done());
}

// The only place that enables Start!, so it never comes before the tags.
void Form4::tagsRead() {
    m_progressTimer->stop();
    tags = m_scanner.takeTags();
    tagProgress->hide();
    Label1->setText(QStringLiteral("playlist loaded"));
    Command1->setEnabled(true);
}

// Opens in the current playlist's folder. A cancel leaves the refusal and the button as they are;
// a choice clears both and resets the ticks, so the second tick after that loads the new file.
void Form4::chooseAnotherPlaylist() {
    const QString chosen = showOpenDialog(this, QFileInfo(m_settings.m3upad).absolutePath());
    activateWindow();
    if (chosen.isEmpty())
        return;
    m_settings.m3upad = chosen;
    m_refused = false;
    Command2->hide();
    Command1->show();
    Command1->setEnabled(false);
    Label1->setText(QStringLiteral("Loading m3u list - Please wait"));
    laadtikken = 0;
}

// A click arrives only while the button is enabled; the check also stops direct calls before the
// tags are read. The window closes before the signal, so handlers run with it closed.
void Form4::Command1_Click() {
    if (!Command1->isEnabled())
        return;
    close();
    emit startRequested();
}
