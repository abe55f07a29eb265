#pragma once

#include <QDialog>

// The information window: release notes, the team and their pictures. It has no behaviour.
class InfoWindow final : public QDialog {
    Q_OBJECT
public:
    explicit InfoWindow(QWidget* parent = nullptr);

    static QString releaseNotes();
};
