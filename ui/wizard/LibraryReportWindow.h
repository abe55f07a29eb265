#pragma once

#include "core/LibraryReport.h"

#include <QDialog>

class QTreeWidget;

// The list of every entry a load left out, with its reason, opened from the loading window.
class LibraryReportWindow final : public QDialog {
    Q_OBJECT
public:
    LibraryReportWindow(const LibraryReport& report, QWidget* parent = nullptr);

    // The rows as shown: file, reason.
    QList<QStringList> rows() const;

private:
    QTreeWidget* m_list = nullptr;
};
