/*
 * Lets the quiz master edit the rounds of a show as a table, one row per round. Each row's cells
 * hold a name box, a rule list, a question kind list and a question count. The rows are filled
 * from the rounds given, and rounds() reads them back from the cell widgets, so a caller reads the
 * result after the dialog is accepted. Reordering and the offered show both rebuild the table from
 * a list of rounds. showButtons runs after each change to keep the row count and selection within
 * bounds.
 */
#include "ui/wizard/RoundsWindow.h"

#include "ui/common/DialogLook.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// addRow fills the columns in this order and rounds() reads them back the same way; the header
// labels follow it too.
enum Column { NameColumn, RuleColumn, KindColumn, QuestionsColumn };

} // namespace

RoundsWindow::RoundsWindow(const QList<Round>& rounds, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("roundsWindow"));
    dressAsDialog(this, QStringLiteral("Rounds"), QSize(640, 360));
    setMinimumSize(560, 300);
    // Any upper size limit is lifted, so the table can grow with the window.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_table = new QTableWidget(0, 4, this);
    m_table->setAccessibleName(QStringLiteral("Rounds of the show"));
    m_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Rule"),
                                        QStringLiteral("Question"), QStringLiteral("Questions")});
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    for (qsizetype r = 0; r < rounds.size(); ++r)
        addRow(rounds.at(r), static_cast<int>(r));

    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_up = new QPushButton(QStringLiteral("&Up"), this);
    m_down = new QPushButton(QStringLiteral("&Down"), this);
    auto* offered = new QPushButton(QStringLiteral("&Offered show"), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_ok->setDefault(true);
    connect(m_add, &QPushButton::clicked, this, [this] {
        // A new round goes just below the selected row, or at the end when nothing is selected.
        // With row 2 selected it becomes row 3; with no selection it follows the last row.
        const int row =
            m_table->currentRow() + 1 > 0 ? m_table->currentRow() + 1 : m_table->rowCount();
        // The default name counts the rows before the new one is added, so with four rows it is
        // Round 5.
        addRow({QStringLiteral("Round %1").arg(m_table->rowCount() + 1), RoundType::StopTheClock,
                QuestionKind::Song, 5},
               row);
        m_table->selectRow(row);
        showButtons();
    });
    connect(m_remove, &QPushButton::clicked, this, [this] {
        // Remove is enabled only while more than one row is left, so the table always keeps at
        // least one round.
        if (m_table->currentRow() >= 0)
            m_table->removeRow(m_table->currentRow());
        showButtons();
    });
    connect(m_up, &QPushButton::clicked, this, [this] { moveCurrent(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { moveCurrent(1); });
    connect(offered, &QPushButton::clicked, this, [this] {
        // The offered show replaces every row.
        m_table->setRowCount(0);
        const QList<Round> show = Show::offered();
        for (qsizetype r = 0; r < show.size(); ++r)
            addRow(show.at(r), static_cast<int>(r));
        showButtons();
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Moving the selection updates which buttons apply.
    connect(m_table, &QTableWidget::currentCellChanged, this, &RoundsWindow::showButtons);

    auto* side = new QVBoxLayout;
    for (QPushButton* button : {m_add, m_remove, m_up, m_down, offered})
        side->addWidget(button);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(m_table, 1);
    top->addLayout(side);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    showButtons();
}

void RoundsWindow::addRow(const Round& round, int row) {
    m_table->insertRow(row);
    auto* name = new QLineEdit(round.name, m_table);
    name->setMaxLength(30);
    name->setAccessibleName(QStringLiteral("Round name"));
    auto* rule = new QComboBox(m_table);
    rule->setAccessibleName(QStringLiteral("Rule"));
    for (const RoundType type : rounds::allTypes)
        rule->addItem(rounds::typeName(type), static_cast<int>(type));
    // Each list holds the enum as int data, so the round's value is found by its data, not by its
    // position in the list.
    rule->setCurrentIndex(rule->findData(static_cast<int>(round.type)));
    auto* kind = new QComboBox(m_table);
    kind->setAccessibleName(QStringLiteral("Question"));
    for (const QuestionKind k : question::allKinds)
        kind->addItem(question::kindName(k), static_cast<int>(k));
    kind->setCurrentIndex(kind->findData(static_cast<int>(round.kind)));
    auto* questions = new QSpinBox(m_table);
    questions->setAccessibleName(QStringLiteral("Questions"));
    questions->setRange(1, Show::mostQuestionsPerRound);
    // The spin box clamps a count outside 1 to the show's limit.
    questions->setValue(round.questions);
    m_table->setCellWidget(row, NameColumn, name);
    m_table->setCellWidget(row, RuleColumn, rule);
    m_table->setCellWidget(row, KindColumn, kind);
    m_table->setCellWidget(row, QuestionsColumn, questions);
}

QList<Round> RoundsWindow::rounds() const {
    QList<Round> list;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        Round round;
        // These casts rely on addRow having put these widget types in these columns.
        const QString name =
            static_cast<QLineEdit*>(m_table->cellWidget(row, NameColumn))->text().simplified();
        // A round needs a name to stand on its title card.
        round.name = name.isEmpty() ? QStringLiteral("Round %1").arg(row + 1) : name;
        round.type = static_cast<RoundType>(
            static_cast<QComboBox*>(m_table->cellWidget(row, RuleColumn))->currentData().toInt());
        round.kind = static_cast<QuestionKind>(
            static_cast<QComboBox*>(m_table->cellWidget(row, KindColumn))->currentData().toInt());
        round.questions =
            static_cast<QSpinBox*>(m_table->cellWidget(row, QuestionsColumn))->value();
        list.append(round);
    }
    return list;
}

void RoundsWindow::moveCurrent(int by) {
    const int row = m_table->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= m_table->rowCount())
        return;
    // Cell widgets cannot move between rows: the rows are made again in the new order.
    QList<Round> list = rounds();
    // Moving row 1 up swaps it with row 0, rebuilds the table and selects row 0.
    list.swapItemsAt(row, to);
    m_table->setRowCount(0);
    for (qsizetype r = 0; r < list.size(); ++r)
        addRow(list.at(r), static_cast<int>(r));
    m_table->selectRow(to);
    showButtons();
}

void RoundsWindow::showButtons() {
    const int row = m_table->currentRow();
    const int rows = m_table->rowCount();
    // Add stops at the show's most rounds. Up needs a row above, Down needs a row below, and OK
    // needs at least one round.
    m_add->setEnabled(rows < Show::mostRounds);
    m_remove->setEnabled(row >= 0 && rows > 1);
    m_up->setEnabled(row > 0);
    m_down->setEnabled(row >= 0 && row < rows - 1);
    m_ok->setEnabled(rows >= 1);
}
