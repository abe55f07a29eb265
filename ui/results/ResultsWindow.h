#pragma once

#include "core/GameResults.h"
#include "core/ResultsPage.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class ScaledLayout;

// The results window: the facts of the game that ended and every player's name and scoreLabels,
// printable.
class ResultsWindow final : public QWidget {
    Q_OBJECT
public:
    ResultsWindow(const GameResults& results, QWidget* parent);
    ~ResultsWindow() override;

    // Everything, the window included, times factor: the main window's scale in full screen.
    void setScale(double factor);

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

signals:
    // Close: the window is going; the main window may return to its idle look.
    void closeClicked();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showResults();

    GameResults m_results;
    std::function<QString(QWidget* parent)> m_askPdfFileName;
    QLabel* m_questionsLabel = nullptr;
    QLabel* m_answerTimeLabel = nullptr;
    QLabel* m_playlistLabel = nullptr;
    std::array<QLabel*, 5> m_nameLabels{};
    std::array<QLabel*, 5> m_scoreLabels{};
    std::unique_ptr<ScaledLayout> m_layout;
};
