#include "ui/wizard/LoadingWindow.h"

#include "core/FolderSongs.h"
#include "core/PlaylistLoading.h"
#include "core/QuestionKind.h"
#include "core/QuizSetup.h"
#include "core/SongLibrary.h"
#include "core/SourceCheck.h"
#include "ui/common/CloseButton.h"
#include "ui/common/DialogLook.h"
#include "ui/common/Fonts.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PlainText.h"
#include "ui/common/Twips.h"
#include "ui/wizard/LibraryReportWindow.h"
#include "ui/wizard/SettingsStep.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

LoadingWindow::LoadingWindow(QuizSetup& setup, QWidget* parent)
    : QDialog(parent), m_setup(setup), m_openDialog(choosePlaylistFile) {
    setObjectName(QStringLiteral("loadingWindow"));
    dressAsDialog(this, QStringLiteral("Loading..."), twipsSize(6690, 1920));
    fillWhite(this);

    m_statusLabel = plainLabel(QStringLiteral("Loading the songs - Please wait"), this);
    m_statusLabel->setGeometry(twipsRect(120, 480, 6255, 495));
    m_statusLabel->setAlignment(Qt::AlignCenter);
    m_statusLabel->setFont(sansSerif(18));

    m_startButton = new QPushButton(QStringLiteral("Start!"), this);
    m_startButton->setGeometry(twipsRect(2640, 1200, 1335, 495));
    const QFont button = sansSerif(12);
    m_startButton->setFont(button);
    m_startButton->setEnabled(false);

    m_chooseAnotherButton = new QPushButton(QStringLiteral("Choose another playlist..."), this);
    m_chooseAnotherButton->setGeometry(twipsRect(1800, 1200, 3015, 495));
    m_chooseAnotherButton->setFont(button);
    m_chooseAnotherButton->hide();

    auto* backButton = new QPushButton(QStringLiteral("&Back"), this);
    backButton->setGeometry(twipsRect(240, 1260, 1095, 375));
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(twipsRect(5355, 1260, 1095, 375));
    // Enter never goes back or cancels by accident.
    for (QPushButton* b : {backButton, cancelButton})
        b->setAutoDefault(false);
    connect(backButton, &QPushButton::clicked, this, [this] { m_setup.goBack(); });
    // While the songs are found and read: stop, and choose another source in the settings.
    m_stopButton = new QPushButton(QStringLiteral("Stop"), this);
    m_stopButton->setGeometry(twipsRect(2640, 1200, 1335, 495));
    m_stopButton->setFont(button);
    m_stopButton->setAutoDefault(false);
    m_stopButton->hide();
    connect(m_stopButton, &QPushButton::clicked, this, &LoadingWindow::stopLoading);
    connect(cancelButton, &QPushButton::clicked, &m_setup, &QuizSetup::cancel);

    m_tagProgress = new QProgressBar(this);
    m_tagProgress->setGeometry(twipsRect(600, 120, 5490, 300));
    m_tagProgress->setTextVisible(false);
    m_tagProgress->setAccessibleName(QStringLiteral("Reading tags"));
    m_tagProgress->hide();
    // The count shows at least ten times a second while the tags are read.
    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(50);
    connect(m_progressTimer, &QTimer::timeout, this, &LoadingWindow::showTagProgress);
    connect(&m_scanner, &TagScanner::finished, this, &LoadingWindow::tagsRead);

    // What was left out, counted over the progress bar's place once the songs are read.
    m_reportLabel = plainLabel(this);
    m_reportLabel->setGeometry(twipsRect(120, 90, 4920, 360));
    m_reportLabel->hide();
    m_reportButton = new QPushButton(QStringLiteral("&Left out..."), this);
    m_reportButton->setGeometry(twipsRect(5115, 90, 1335, 360));
    m_reportButton->setAutoDefault(false);
    m_reportButton->hide();
    connect(m_reportButton, &QPushButton::clicked, this, &LoadingWindow::showReport);

    m_kindsLabel = plainLabel(this);
    m_kindsLabel->setObjectName(QStringLiteral("kindsLine"));
    m_kindsLabel->setGeometry(twipsRect(120, 960, 6450, 240));
    m_kindsLabel->setAlignment(Qt::AlignCenter);
    m_kindsLabel->hide();

    m_loadTimer = new QTimer(this);
    m_loadTimer->setInterval(1000);
    connect(m_loadTimer, &QTimer::timeout, this, &LoadingWindow::loadTick);
    connect(m_startButton, &QPushButton::clicked, this, &LoadingWindow::start);
    connect(m_chooseAnotherButton, &QPushButton::clicked, this,
            &LoadingWindow::chooseAnotherPlaylist);

    // Also before the first activation: a window manager may show it without activating it.
    removeCloseButton(this);
    m_loadTimer->start();
}

void LoadingWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        restartWait();
    QDialog::changeEvent(event);
}

void LoadingWindow::restartWait() {
    removeCloseButton(this);
    // Only the wait starts again: a load or a tag scan under way goes on where it is.
    if (m_loadTicks >= 2)
        return;
    m_loadTicks = 0;
    m_startButton->setEnabled(false);
}

void LoadingWindow::loadTick() {
    if (m_loadTicks < 2) {
        ++m_loadTicks;
        if (m_loadTicks == 2 && !m_refused)
            load();
    }
}

LoadingWindow::~LoadingWindow() {
    stopFindingSongs();
}

void LoadingWindow::setSongFileCache(SongFileCache* cache) {
    m_scanner.setCache(cache);
}

void LoadingWindow::load() {
    m_report = LibraryReport();
    showReportSummary();
    const QString file = m_setup.settings().playlistPath;
    if (QFileInfo(file).isDir()) {
        findSongs(file);
        return;
    }
    playlist::Result result;
    const bool loaded = loadPlaylist(file, m_songs.paths, m_songs.names, &result);
    m_namedByList = result.namedByList;
    if (loaded && m_songs.paths.size() >= minimumSongs) {
        readTags();
        return;
    }
    refuse(playlistProblem(file, result));
}

void LoadingWindow::stopLoading() {
    // The walk and the tag reading end here, before the window goes: nothing half-loaded stays.
    stopFindingSongs();
    m_scanner.stop();
    m_progressTimer->stop();
    m_setup.returnToSettings();
}

void LoadingWindow::showLoading(bool loading) {
    m_stopButton->setVisible(loading);
    m_startButton->setVisible(!loading);
}

void LoadingWindow::readTags() {
    showLoading(true);
    m_songs.tags.clear();
    m_scanner.start(m_songs.paths);
    m_tagProgress->setRange(0, m_scanner.total());
    m_tagProgress->show();
    showTagProgress();
    m_progressTimer->start();
}

void LoadingWindow::refuse(const QString& why) {
    m_refused = true;
    m_stopButton->hide();
    // Behind the message, the window already shows the way on.
    m_statusLabel->setText(QStringLiteral("Please choose another playlist"));
    m_startButton->setEnabled(false);
    m_startButton->hide();
    m_chooseAnotherButton->show();
    if (!why.isEmpty())
        messagebox::error(this, QString(), why);
}

void LoadingWindow::findSongs(const QString& folder) {
    // The walk of a big library runs beside the window, which counts what it finds.
    m_stopFinding = false;
    m_found = 0;
    m_finding = true;
    showLoading(true);
    showTagProgress();
    m_progressTimer->start();
    m_finder = std::thread([this, folder] {
        QStringList songs = folder::audioFilesUnder(folder, m_stopFinding, m_found);
        QMetaObject::invokeMethod(
            this, [this, folder, songs = std::move(songs)] { songsFound(folder, songs); },
            Qt::QueuedConnection);
    });
}

void LoadingWindow::stopFindingSongs() {
    m_stopFinding = true;
    if (m_finder.joinable())
        m_finder.join();
}

void LoadingWindow::songsFound(const QString& folder, const QStringList& songs) {
    stopFindingSongs();
    m_finding = false;
    m_progressTimer->stop();
    if (songs.size() < minimumSongs) {
        refuse(QStringLiteral("The folder \"%1\" holds %2 song(s); a quiz needs at least %3.")
                   .arg(folder)
                   .arg(songs.size())
                   .arg(minimumSongs));
        return;
    }
    m_songs.paths = songs;
    m_songs.names.clear();
    for (const QString& song : songs)
        m_songs.names.append(playlist::nameOfFile(song));
    // Named by their tags once read, else by their files.
    m_namedByList = QList<bool>(songs.size(), false);
    readTags();
}

void LoadingWindow::showTagProgress() {
    const QLocale numbers(QLocale::English);
    if (m_finding) {
        m_statusLabel->setText(QStringLiteral("Finding songs: %1 found")
                                   .arg(numbers.toString(m_found.load(std::memory_order_relaxed))));
        return;
    }
    m_statusLabel->setText(
        QStringLiteral("Reading tags: %1 of %2")
            .arg(numbers.toString(m_scanner.done()), numbers.toString(m_scanner.total())));
    m_tagProgress->setValue(m_scanner.done());
}

void LoadingWindow::tagsRead() {
    m_progressTimer->stop();
    m_songs.tags = m_scanner.takeTags();
    const std::vector<SongFile> files = m_scanner.takeFiles();
    SongLibrary library = makeSongLibrary(m_songs, m_namedByList, files);
    m_songs = std::move(library.songs);
    m_report = std::move(library.report);
    m_tagProgress->hide();
    showReportSummary();
    if (m_songs.paths.size() < minimumSongs) {
        refuse(QStringLiteral("Only %1 song(s) of \"%2\" can be played; a quiz needs at least %3.")
                   .arg(m_songs.paths.size())
                   .arg(m_setup.settings().playlistPath)
                   .arg(minimumSongs));
        return;
    }
    m_statusLabel->setText(QStringLiteral("songs loaded"));
    showKinds();
    showLoading(false);
    m_startButton->setEnabled(true);
    m_startButton->setFocus();
    emit songsLoaded(m_songs);
}

void LoadingWindow::showKinds() {
    const QList<Round>& rounds = m_setup.settings().rounds;
    m_kindsLabel->setVisible(!rounds.isEmpty());
    if (rounds.isEmpty())
        return;
    int artists = 0;
    int years = 0;
    for (size_t s = 0; s < m_songs.tags.size(); ++s) {
        const QString name = m_songs.names.value(static_cast<qsizetype>(s));
        artists += question::canAsk(QuestionKind::Artist, m_songs.tags[s], name) ? 1 : 0;
        years += question::canAsk(QuestionKind::Year, m_songs.tags[s], name) ? 1 : 0;
    }
    QString line = QStringLiteral("Songs for the show: %1 with an artist, %2 with a year")
                       .arg(artists)
                       .arg(years);
    // A kind without four different answers asks for the song instead.
    const bool artistsServe = question::ArtistIndex(m_songs.tags, m_songs.names).canServe();
    if (!artistsServe || years == 0)
        line += QStringLiteral("; %1 rounds ask for the song")
                    .arg(!artistsServe && years == 0 ? QStringLiteral("Artist and Year")
                         : !artistsServe             ? QStringLiteral("Artist")
                                                     : QStringLiteral("Year"));
    m_kindsLabel->setText(line);
}

void LoadingWindow::showReportSummary() {
    m_reportLabel->setText(m_report.summary());
    m_reportLabel->setVisible(!m_report.isEmpty());
    m_reportButton->setVisible(!m_report.isEmpty());
}

void LoadingWindow::showReport() {
    auto* window = new LibraryReportWindow(m_report, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->open();
}

void LoadingWindow::chooseAnotherPlaylist() {
    const QString chosen =
        m_openDialog(this, QFileInfo(m_setup.settings().playlistPath).absolutePath());
    activateWindow();
    if (chosen.isEmpty())
        return;
    m_setup.setPlaylist(chosen);
    m_refused = false;
    m_chooseAnotherButton->hide();
    m_startButton->show();
    m_startButton->setEnabled(false);
    m_statusLabel->setText(QStringLiteral("Loading the songs - Please wait"));
    m_loadTicks = 0;
}

void LoadingWindow::start() {
    if (!m_startButton->isEnabled())
        return;
    close();
    emit startRequested(m_songs);
}
