/*
 * Shows a hall of fame in a dialog with two tables: the best scores, and the last twenty games
 * with each game's winner. Activating a game row, by Enter or a double click, opens a second
 * dialog listing that game's players, with round scores when the hall has them. The games shown
 * are kept in m_games in table order, so a row index picks out its game. Export writes the hall's
 * CSV to a file chosen through m_askFileName. bestRows and lastGameRows read both tables back as
 * text.
 */
#include "ui/results/HallOfFameWindow.h"

#include "core/RoundRule.h"
#include "ui/common/MessageBoxes.h"
#include "ui/common/PlainText.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// How many of the most recent games the second table lists.
constexpr int lastGamesShown = 20;

// Builds a flat table: no root decoration since rows have no children, uniform row heights, focus
// drawn across the whole row, and columns sized to their contents.
QTreeWidget* table(QWidget* parent, const QString& name, const QStringList& headers) {
    auto* list = new QTreeWidget(parent);
    list->setAccessibleName(name);
    list->setHeaderLabels(headers);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    return list;
}

// Reads every cell of every top-level row as text, in column order, giving one string list per
// row.
QList<QStringList> rowsOf(const QTreeWidget* list) {
    QList<QStringList> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList row;
        for (int c = 0; c < list->columnCount(); ++c)
            row.append(list->topLevelItem(i)->text(c));
        rows.append(row);
    }
    return rows;
}

QString when(const QDateTime& time) {
    // Formats the time in the default locale's short date-and-time form.
    return QLocale().toString(time, QLocale::ShortFormat);
}

QString winnerOf(const HallOfFame::Game& game) {
    const HallOfFame::Player* best = nullptr;
    for (const HallOfFame::Player& player : game.players)
        if (!best || player.score > best->score)
            best = &player;
    return best ? QStringLiteral("%1 (%2)").arg(best->name).arg(best->score) : QString();
}

} // namespace

HallOfFameWindow::HallOfFameWindow(const HallOfFame& hall, QWidget* parent)
    : QDialog(parent), m_hall(hall), m_askFileName([](QWidget* owner) {
          return QFileDialog::getSaveFileName(
              owner, QStringLiteral("Export the hall of fame"),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) +
                  QStringLiteral("/velkora-hall-of-fame.csv"),
              QStringLiteral("CSV files (*.csv)"));
      }) {
    setObjectName(QStringLiteral("hallOfFameWindow"));
    setWindowTitle(QStringLiteral("Hall of fame"));
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(plainLabel(QStringLiteral("Best scores"), this));
    m_best = table(this, QStringLiteral("Best scores"),
                   {QStringLiteral("Questions"), QStringLiteral("Seconds to answer"),
                    QStringLiteral("Name"), QStringLiteral("Score"), QStringLiteral("Played")});
    for (const HallOfFame::Best& best : hall.bestScores()) {
        // A show's best stands apart from the classic game's, its rounds told on hovering.
        auto* item = new QTreeWidgetItem(
            m_best, {best.format.isEmpty() ? QString::number(best.questions)
                                           : QStringLiteral("%1, show").arg(best.questions),
                     QString::number(best.secondsToAnswer), best.name, QString::number(best.score),
                     when(best.endedAt)});
        if (!best.format.isEmpty())
            item->setToolTip(0, plainToolTip(best.format));
    }
    layout->addWidget(m_best);

    layout->addWidget(plainLabel(QStringLiteral("Last games (Enter or a double click shows the "
                                                "scores)"),
                                 this));
    m_last = table(this, QStringLiteral("Last games"),
                   {QStringLiteral("Played"), QStringLiteral("Songs"), QStringLiteral("Questions"),
                    QStringLiteral("Seconds to answer"), QStringLiteral("Winner")});
    // Kept so openGame can map a row back to its game: the table gets exactly one row per entry,
    // in this order.
    m_games = hall.lastGames(lastGamesShown);
    for (const HallOfFame::Game& game : m_games)
        new QTreeWidgetItem(m_last,
                            {when(game.endedAt), game.source, QString::number(game.questions),
                             QString::number(game.secondsToAnswer), winnerOf(game)});
    connect(m_last, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { openGame(m_last->indexOfTopLevelItem(item)); });
    layout->addWidget(m_last);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* exportButton =
        buttons->addButton(QStringLiteral("&Export CSV..."), QDialogButtonBox::ActionRole);
    connect(exportButton, &QPushButton::clicked, this, &HallOfFameWindow::exportCsv);
    // The Close button rejects, and so closes, the dialog.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(760, 560);
}

QList<QStringList> HallOfFameWindow::bestRows() const {
    return rowsOf(m_best);
}

QList<QStringList> HallOfFameWindow::lastGameRows() const {
    return rowsOf(m_last);
}

QDialog* HallOfFameWindow::openGame(int row) {
    // An out-of-range row, including -1 for an item that is not in the table, gives nullptr and
    // opens no dialog.
    if (row < 0 || row >= m_games.size())
        return nullptr;
    const HallOfFame::Game& game = m_games.at(row);
    auto* scores = new QDialog(this);
    // The scores dialog deletes itself when closed, so the returned pointer is valid only until
    // then.
    scores->setAttribute(Qt::WA_DeleteOnClose);
    scores->setObjectName(QStringLiteral("gameScores"));
    scores->setWindowTitle(QStringLiteral("Scores of %1").arg(when(game.endedAt)));
    auto* layout = new QVBoxLayout(scores);
    layout->addWidget(
        plainLabel(QStringLiteral("%1: %2 questions, %3 seconds to answer%4")
                       .arg(game.source)
                       .arg(game.questions)
                       .arg(game.secondsToAnswer)
                       .arg(game.options.isEmpty()
                                ? QString()
                                : QStringLiteral("; ") + game.options.join(QStringLiteral(", "))),
                   scores));
    // A show's games list each player's round scores beside the total.
    const QList<QList<int>> roundScores = m_hall.roundScoresOf(game.id);
    QStringList columns{QStringLiteral("Player"), QStringLiteral("Answered with"),
                        QStringLiteral("Score"), QStringLiteral("Right answers"),
                        QStringLiteral("Average seconds to answer")};
    // Rounds goes in at index 3, between Score and Right answers; each row gets its entry at the
    // same index, so cells stay under their headers.
    if (!roundScores.isEmpty())
        columns.insert(3, QStringLiteral("Rounds"));
    QTreeWidget* list = table(scores, QStringLiteral("Scores"), columns);
    for (qsizetype p = 0; p < game.players.size(); ++p) {
        const HallOfFame::Player& player = game.players.at(p);
        QStringList row{player.name, deviceName(player.device), QString::number(player.score),
                        QString::number(player.rightAnswers),
                        QString::number(player.averageSeconds, 'f', 1)};
        if (!roundScores.isEmpty())
            row.insert(3, rounds::scoresLine(roundScores.value(p)));
        new QTreeWidgetItem(list, row);
    }
    layout->addWidget(list);
    auto* close = new QDialogButtonBox(QDialogButtonBox::Close, scores);
    connect(close, &QDialogButtonBox::rejected, scores, &QDialog::reject);
    layout->addWidget(close);
    scores->resize(560, 300);
    // open() shows the dialog window-modal and returns at once, so the caller gets the pointer
    // while the dialog is still open.
    scores->open();
    return scores;
}

bool HallOfFameWindow::exportCsv() {
    const QString file = m_askFileName(this);
    // An empty name means the chooser was cancelled, so nothing is written.
    if (file.isEmpty())
        return false;
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open, write or commit leaves any earlier file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(m_hall.csv()) < 0 || !out.commit()) {
        messagebox::error(this, QString(),
                          QStringLiteral("The hall of fame could not be saved as \"%1\": %2.")
                              .arg(file, out.errorString()));
        return false;
    }
    // Returns true only after a successful commit; a cancel or a failure returns false.
    return true;
}
