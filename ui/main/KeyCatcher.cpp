/*
 * A QLineEdit that never keeps text: it turns keys and input-method commits into one signal per
 * character, and turns Enter into its own signal.
 */
#include "ui/main/KeyCatcher.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

KeyCatcher::KeyCatcher(QWidget* parent) : QLineEdit(parent) {}

void KeyCatcher::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
    for (const QChar c : event->text()) {
        if (c.isPrint())
            emit characterTyped(QString(c));
    }
    event->accept();
}

void KeyCatcher::inputMethodEvent(QInputMethodEvent* event) {
    for (const QChar c : event->commitString())
        emit characterTyped(QString(c));
    event->accept();
}
