// Form7: the results window.
#pragma once

#include "GameResults.h"
#include "ResultsPage.h"

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class ScaledLayout;

// The results window: the facts of the game that ended and every player's name and score,
// printable.
class Form7 final : public QWidget {
    Q_OBJECT
public:
    Form7(const GameResults& results, QWidget* parent);
    ~Form7() override;

    // Everything, the window included, times factor: the main window's scale in full screen.
    void setScale(double factor);

    void Form_Activate();
    void Command2_Click(); // Print
    void Command1_Click(); // Close

    QList<PrintLine> page() const;

    // Asks where to save the PDF when printing fails; tests replace it.
    std::function<QString(QWidget* parent)> askPdfFileName;

    QLabel* Label1 = nullptr;
    QLabel* lblvragen = nullptr;
    QLabel* lbltijd = nullptr;
    QLabel* lblpad = nullptr;
    std::array<QLabel*, 5> naam{};
    std::array<QLabel*, 5> score{};
    QPushButton* Command2 = nullptr;
    QPushButton* Command1 = nullptr;

    const GameResults& results() const { return m_results; }

signals:
    // Close: the window is going; the main window may return to its idle look.
    void closeClicked();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    GameResults m_results;
    std::unique_ptr<ScaledLayout> m_layout;
};
