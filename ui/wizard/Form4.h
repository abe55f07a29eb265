// Form4: the loading window.
#pragma once

#include "SongTags.h"
#include "TagScanner.h"

#include <QDialog>
#include <QStringList>

#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
struct QuizSettings;

// The loading window: reads the playlist two seconds after it becomes active, then offers Start!.
// A playlist that cannot make a quiz never leads to Start!: the window says why and lets the quiz
// master choose another one.
class Form4 final : public QDialog {
    Q_OBJECT
public:
    explicit Form4(QuizSettings& settings, QWidget* parent = nullptr);

    void Form_Activate();
    void Timer1_Timer();
    void Command1_Click();
    void chooseAnotherPlaylist();

    int16_t laadtikken = 0;
    // The song list read from the playlist, once loaded.
    QStringList liedpaden;
    QStringList liednamen;
    // Their tags, read after the list: Start! waits for them.
    std::vector<SongTags> tags;
    // Tests replace the Open dialog.
    std::function<QString(QWidget* parent, const QString& startFolder)> showOpenDialog;

    QLabel* Label1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr; // "Choose another playlist..."
    QTimer* Timer1 = nullptr;
    QProgressBar* tagProgress = nullptr;

    static constexpr int minimumSongs = 4;

signals:
    // Start!: the window has closed; the game is to begin.
    void startRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void load();
    void showTagProgress();
    void tagsRead();
    QuizSettings& m_settings;
    TagScanner m_scanner;
    QTimer* m_progressTimer = nullptr;
    bool m_refused = false;
};
