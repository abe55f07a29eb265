#include "ui/wizard/LibraryReportWindow.h"

#include "ui/common/PlainText.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

LibraryReportWindow::LibraryReportWindow(const LibraryReport& report, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("libraryReportWindow"));
    setWindowTitle(QStringLiteral("Left out"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(plainLabel(report.summary(), this));

    m_list = new QTreeWidget(this);
    m_list->setAccessibleName(QStringLiteral("Left out"));
    m_list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Reason")});
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true); // a big library's report scrolls smoothly
    for (const LeftOutSong& song : report.leftOut) {
        QString reason = describe(song.reason);
        if (song.reason == LeftOutReason::DuplicateName)
            reason += QStringLiteral(" (as \"%1\")").arg(song.detail);
        else if (!song.detail.isEmpty())
            reason += QStringLiteral(" (%1)").arg(song.detail);
        auto* row = new QTreeWidgetItem(m_list, {song.entry, reason});
        row->setToolTip(0, plainToolTip(song.entry));
    }
    m_list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_list->header()->setStretchLastSection(false);
    m_list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    layout->addWidget(m_list);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 420);
}

QList<QStringList> LibraryReportWindow::rows() const {
    QList<QStringList> rows;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(i);
        rows.append({row->text(0), row->text(1)});
    }
    return rows;
}
