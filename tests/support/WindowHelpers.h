#pragma once

class QWidget;

// Sends a close request as the window manager would (title bar, Alt+F4); true when accepted.
bool windowManagerClose(QWidget* window);

#include <QApplication>
#include <QWidget>

// The shown window of the given class, if any.
template <typename Window> Window* openWindow() {
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* window = qobject_cast<Window*>(widget);
            window && widget->isWindow() && !window->isHidden())
            return window;
    }
    return nullptr;
}
