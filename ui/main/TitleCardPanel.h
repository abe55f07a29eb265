#pragma once

#include <QFrame>
#include <QList>
#include <QString>

class QLabel;

// A show's round begins: over the question, its number and name, its rule in one line, and the
// standings so far, until the round's first song (or Enter).
class TitleCardPanel final : public QFrame {
    Q_OBJECT
public:
    explicit TitleCardPanel(QWidget* panel);

    struct Card {
        int round = 0;
        int rounds = 0;
        QString name;
        QString rule;
        // "1st Anna 35", the best first; or the teams' totals.
        QList<QString> standings;
    };
    void showCard(const Card& card);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_number = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_rule = nullptr;
    QLabel* m_standings = nullptr;
};
