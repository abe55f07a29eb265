#pragma once

#include "ResultsPage.h"

#include <QWidget>

#include <array>
#include <functional>

class Form1;
class QLabel;
class QPushButton;

// The results window: the quiz's facts and every player's name and score, printable.
class Form7 final : public QWidget {
    Q_OBJECT
public:
    explicit Form7(Form1& mainWindow);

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

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Form1& m_main;
};
