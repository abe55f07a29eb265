#pragma once

#include <QLineEdit>

// The key catcher: takes every typed character and hands it on, never showing any of them.
class KeyCatcher final : public QLineEdit {
    Q_OBJECT
public:
    explicit KeyCatcher(QWidget* parent = nullptr);

signals:
    void characterTyped(const QString& character);
    // Enter: the quiz master goes on (past a round's title card).
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};
