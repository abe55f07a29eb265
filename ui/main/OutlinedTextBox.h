#pragma once

#include <QLineEdit>

// A read-only text box whose text has a dark outline, so that light text stays readable over a
// picture (the "+N" points over a player's picture). The text's colour is the palette's Text.
class OutlinedTextBox final : public QLineEdit {
    Q_OBJECT
public:
    explicit OutlinedTextBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
