/*
 * Helpers for finding and driving widgets the way a user or a screen reader meets them. A close is
 * sent through the native window, a widget is matched by the name it shows or announces, a menu
 * action is found by walking captions down the menu bar, and text is typed as key clicks.
 */
#include "tests/support/WindowHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWindow>

bool windowManagerClose(QWidget* window) {
    // The platform delivers a title-bar close to the native window, which passes it on to the
    // widget as a spontaneous close event.
    window->winId();
    QCloseEvent request;
    QApplication::sendEvent(window->windowHandle(), &request);
    // Accepted means the widget let itself be closed.
    return request.isAccepted();
}

namespace {
QString withoutMnemonic(QString caption) {
    return caption.remove(QLatin1Char('&'));
}
} // namespace

bool goesBy(const QWidget* widget, const QString& name) {
    // Accessible and object names are checked first for every widget; only then is the shown text
    // compared, by the widget's kind.
    if (widget->accessibleName() == name || widget->objectName() == name)
        return true;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return withoutMnemonic(button->text()) == name;
    if (const auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title() == name;
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text() == name;
    return false;
}

QAction* menuItem(QMainWindow* window, const QStringList& path) {
    QList<QAction*> actions = window->menuBar()->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        found = nullptr;
        for (QAction* action : actions) {
            if (withoutMnemonic(action->text()) == caption) {
                found = action;
                break;
            }
        }
        if (!found)
            return nullptr;
        // Each caption narrows the search to the found item's submenu; an item with no menu leaves
        // nothing, so any further caption fails and gives null.
        actions = found->menu() ? found->menu()->actions() : QList<QAction*>();
    }
    return found;
}

void typeInto(QWidget* widget, const QString& text) {
    // Each character goes through toLatin1, so a character outside Latin-1 becomes a zero key.
    for (const QChar c : text)
        QTest::keyClick(widget, c.toLatin1());
}
