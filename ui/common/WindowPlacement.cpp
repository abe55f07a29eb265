/*
 * Centres a window's frame on the screen that shows the main window, and does nothing when that
 * widget reports no screen.
 */
#include "ui/common/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

void centreOnScreenOf(QWidget* window, const QWidget& mainWindow) {
    const QScreen* screen = mainWindow.screen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window->move(frame.topLeft());
}
