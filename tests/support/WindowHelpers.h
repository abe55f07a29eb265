#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>

class QAction;
class QMainWindow;

// Sends a close request as the window manager would (title bar, Alt+F4); true when accepted.
bool windowManagerClose(QWidget* window);

// True when the widget goes by this name for a user or a screen reader: its accessible name, the
// caption of a button (without its & mark), the title of a frame or the text of a label; or, for
// parts that show no text, its object name.
bool goesBy(const QWidget* widget, const QString& name);

// The widget of the window that goes by this name; null when there is none.
template <typename Widget = QWidget>
Widget* widgetNamed(const QWidget* window, const QString& name) {
    if (!window)
        return nullptr;
    for (Widget* widget : window->findChildren<Widget*>()) {
        if (goesBy(widget, name))
            return widget;
    }
    return nullptr;
}

// A menu item of the main window by its captions without & marks, for instance
// {"Options", "QUIZ Intelligence", "Random"}; a top-level item such as "Wizard" alone.
QAction* menuItem(QMainWindow* window, const QStringList& path);

// Types the text into the widget as key presses.
void typeInto(QWidget* widget, const QString& text);

// The shown window of the given class, if any.
template <typename Window> Window* openWindow() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget);
            window && widget->isWindow() && !window->isHidden())
            return window;
    }
    return nullptr;
}
