#pragma once

#include "core/GameResults.h"
#include "core/Player.h"
#include "core/ResultsPage.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class ScaledLayout;

// The results window: the facts of the game that ended, every player's name and score and, in
// teams, every team's total with the winner first; printable.
class ResultsWindow final : public QWidget {
    Q_OBJECT
public:
    ResultsWindow(const GameResults& results, QWidget* parent);
    ~ResultsWindow() override;

    // Everything, the window included, times factor: the main window's scale in full screen.
    void setScale(double factor);

    // "New record!" beside the player (1 to 12) whose score beats the best stored before.
    void showRecord(int player);
    // The player shown with a new record, 0 for none.
    int recordPlayer() const { return m_recordPlayer; }

    // The game could not be kept in the hall of fame: the window says why, and offers to save
    // its scores as CSV elsewhere.
    void showNotKept(const QString& why);
    // Save scores as CSV: false when nothing was saved (the window says why when it failed).
    bool saveScoresAsCsv();
    // Asks where to save the CSV; tests answer it themselves.
    void setCsvFileQuestion(std::function<QString(QWidget* parent)> ask) {
        m_askCsvFileName = std::move(ask);
    }

    // Play again is offered while the game's players and songs can play once more.
    void setPlayAgainAvailable(bool available);
    bool playAgainAvailable() const;

    // The buttons: Print (falls back to a PDF file when printing fails) and Close.
    void print();
    void closeResults();

    // The printed page.
    QList<PrintLine> page() const;

    // Asks where to save the PDF when printing fails; tests answer it themselves.
    void setPdfFileQuestion(std::function<QString(QWidget* parent)> ask) {
        m_askPdfFileName = std::move(ask);
    }

    const GameResults& results() const { return m_results; }
    // The line that names the winner, on screen and on paper.
    QString winnerLine() const;
    // What the window says of the hall of fame; empty when the game was kept.
    QString notKeptText() const;

signals:
    // Close: the window is going; the main window may return to its idle look.
    void closeClicked();
    // Play again: a new game with this one's players, songs and options is asked for.
    void playAgainClicked();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // "20 + 15 + 0": the player's (index 0 up) score in each round of a show.
    QString roundScoresOf(qsizetype player) const;
    // A row per player and, in teams, the teams below them; where the last row ends, in twips.
    int buildRows();
    void showResults();

    GameResults m_results;
    std::function<QString(QWidget* parent)> m_askPdfFileName;
    std::function<QString(QWidget* parent)> m_askCsvFileName;
    QLabel* m_notKeptLabel = nullptr;
    QPushButton* m_saveCsvButton = nullptr;
    int m_notKeptBand = 0;
    QLabel* m_questionsLabel = nullptr;
    QLabel* m_winnerLabel = nullptr;
    QLabel* m_answerTimeLabel = nullptr;
    QLabel* m_playlistLabel = nullptr;
    std::array<QLabel*, PlayerArray::count> m_nameLabels{};
    std::array<QLabel*, PlayerArray::count> m_scoreLabels{};
    // A show: each player's round scores, beside the total.
    std::array<QLabel*, PlayerArray::count> m_roundLabels{};
    QSize m_designSize;
    // The scale asked for; the window may stand smaller to fit its screen.
    double m_requestedScale = 1.0;
    QPushButton* m_playAgainButton = nullptr;
    QLabel* m_recordLabel = nullptr;
    int m_recordPlayer = 0;
    std::unique_ptr<ScaledLayout> m_layout;
};
