#pragma once

#include "core/QuizSetup.h"

#include <QList>
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The lobby on the main screen while phones join by themselves: one QR code big enough to scan
// from the sofa, its link in letters and a line saying what to do; beside them the players so
// far, each guest with Remove; and Start, Back and Cancel. It covers the stage it is given and
// grows with it. A view of the quiz setup.
class LobbyPanel final : public QWidget {
    Q_OBJECT
public:
    LobbyPanel(QuizSetup& setup, QWidget& stage);

    // The link guests open; when there is none, why phones cannot join.
    void showLink(const QUrl& link, const QString& problem = QString());
    // The code's side in pixels, as drawn.
    int codeSide() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Row {
        QString name;
        unsigned colour = 0;
        bool hasTeam = false;
        int seat = 0; // a guest's; 0 for a player set up at this computer
        bool operator==(const Row&) const = default;
    };
    QList<Row> rows() const;
    void showSetup();
    void rebuildList();
    void layOut();
    void drawCode();

    QuizSetup& m_setup;
    QWidget& m_stage;
    QLabel* m_title = nullptr;
    QLabel* m_code = nullptr;
    QLineEdit* m_link = nullptr;
    QLabel* m_instruction = nullptr;
    QLabel* m_count = nullptr;
    QWidget* m_list = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_cancel = nullptr;
    QUrl m_url;
    QString m_problem;
    QList<Row> m_shown;
    int m_codeSide = 0;
};
