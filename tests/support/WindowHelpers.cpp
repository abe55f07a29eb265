#include "tests/support/WindowHelpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>
#include <QWindow>

bool windowManagerClose(QWidget* window) {
    // The platform delivers a title-bar close to the native window, which passes it on to the
    // widget as a spontaneous close event.
    window->winId();
    QCloseEvent request;
    QApplication::sendEvent(window->windowHandle(), &request);
    return request.isAccepted();
}
