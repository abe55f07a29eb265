#pragma once

#include "core/LibraryReport.h"
#include "core/SongList.h"
#include "core/SourceCheck.h"
#include "platform/TagScanner.h"

#include <QDialog>

#include <atomic>
#include <functional>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class QuizSetup;
class SongFileCache;

// The loading window: reads the playlist (or finds the songs of a music folder) two seconds after
// it becomes active, then the songs' tags, then offers Start!. A playlist that cannot make a quiz
// never leads to Start!: the window says why and lets the quiz master choose another one.
class LoadingWindow final : public QDialog {
    Q_OBJECT
public:
    using OpenDialog = std::function<QString(QWidget* parent, const QString& startFolder)>;

    explicit LoadingWindow(QuizSetup& setup, QWidget* parent = nullptr);
    ~LoadingWindow() override;

    // Tests answer the Open dialog themselves.
    void setOpenDialog(OpenDialog dialog) { m_openDialog = std::move(dialog); }
    // Songs read in an earlier load, and unchanged since, are not read again.
    void setSongFileCache(SongFileCache* cache);
    // What the last load left out.
    const LibraryReport& report() const { return m_report; }
    // The list of what was left out, and why.
    void showReport();
    // One second of the wait before the playlist is read.
    void loadTick();

    static constexpr int minimumSongs = fewestSongs;

signals:
    // Start!: the window has closed; the game is to begin with these songs.
    void startRequested(const SongList& songs);
    // The songs are read and Start! is offered: what is to be done with them may begin.
    void songsLoaded(const SongList& songs);

protected:
    void changeEvent(QEvent* event) override;

private:
    void restartWait();
    void load();
    void readTags();
    void stopLoading();
    void showLoading(bool loading);
    void refuse(const QString& why);
    void findSongs(const QString& folder);
    void stopFindingSongs();
    void songsFound(const QString& folder, const QStringList& songs);
    void start();
    void chooseAnotherPlaylist();
    void showTagProgress();
    void tagsRead();
    void showReportSummary();

    QuizSetup& m_setup;
    OpenDialog m_openDialog;
    SongList m_songs;
    LibraryReport m_report;
    QList<bool> m_namedByList;
    // A music folder's walk, beside the window.
    std::thread m_finder;
    std::atomic<bool> m_stopFinding{false};
    std::atomic<int> m_found{0};
    bool m_finding = false;
    TagScanner m_scanner;
    int m_loadTicks = 0;
    bool m_refused = false;
    QLabel* m_statusLabel = nullptr;
    QPushButton* m_startButton = nullptr;
    QPushButton* m_chooseAnotherButton = nullptr;
    QPushButton* m_stopButton = nullptr;
    QLabel* m_reportLabel = nullptr;
    // A show: how many songs its kinds of question can ask about.
    QLabel* m_kindsLabel = nullptr;
    void showKinds();
    QPushButton* m_reportButton = nullptr;
    QProgressBar* m_tagProgress = nullptr;
    QTimer* m_loadTimer = nullptr;
    QTimer* m_progressTimer = nullptr;
};
