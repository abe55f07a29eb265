#pragma once

#include "platform/HallOfFame.h"

#include <QDialog>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

// File, Hall of fame: the best score of every quiz length and time to answer, the last 20 games
// (each opens to its full scores) and the export of every game as CSV.
class HallOfFameWindow final : public QDialog {
    Q_OBJECT
public:
    HallOfFameWindow(const HallOfFame& hall, QWidget* parent = nullptr);

    // Where Export CSV saves; tests answer it themselves.
    void setSaveFileQuestion(std::function<QString(QWidget* parent)> ask) {
        m_askFileName = std::move(ask);
    }

    // The rows as shown, for screen readers' sake plain texts.
    QList<QStringList> bestRows() const;
    QList<QStringList> lastGameRows() const;
    // Opens the last games' row `row` (0 the newest) to its full scores.
    QDialog* openGame(int row);
    // Export CSV: false when the file could not be written (the window says so).
    bool exportCsv();

private:
    const HallOfFame& m_hall;
    QList<HallOfFame::Game> m_games;
    std::function<QString(QWidget* parent)> m_askFileName;
    QTreeWidget* m_best = nullptr;
    QTreeWidget* m_last = nullptr;
};
