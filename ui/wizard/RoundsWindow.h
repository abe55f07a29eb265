#pragma once

#include "core/Show.h"

#include <QDialog>
#include <QList>

class QPushButton;
class QTableWidget;

// The rounds of a show, to edit: each with its name, rule, kind of question and number of
// questions; rounds added, removed and moved up or down. OK keeps them.
class RoundsWindow final : public QDialog {
    Q_OBJECT
public:
    RoundsWindow(const QList<Round>& rounds, QWidget* parent = nullptr);

    // The rounds as the window shows them now.
    QList<Round> rounds() const;

private:
    void addRow(const Round& round, int row);
    void moveCurrent(int by);
    void showButtons();

    QTableWidget* m_table = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QPushButton* m_ok = nullptr;
};
