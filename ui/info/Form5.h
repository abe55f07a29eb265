// Form5: the information window.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

// The information window: release notes, the team and their pictures. It has no behaviour.
class Form5 final : public QDialog {
    Q_OBJECT
public:
    explicit Form5(QWidget* parent = nullptr);

    static QString releaseNotes();

    QLabel* Label9 = nullptr;
    QPlainTextEdit* Text3 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;
};
