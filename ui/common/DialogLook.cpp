/*
 * Shared setup for secondary windows: a dialog role for screen readers, a title, the program icon
 * and a fixed size; fillWhite paints the background white through the palette's Window colour.
 */
#include "ui/common/DialogLook.h"

#include "resources/Artwork.h"
#include "ui/common/WindowRole.h"

#include <QPalette>
#include <QWidget>

void dressAsDialog(QWidget* window, const QString& title, QSize size) {
    announceAsDialog(window);
    window->setWindowTitle(title);
    window->setWindowIcon(artwork::windowIcon());
    window->setFixedSize(size);
}

void fillWhite(QWidget* widget) {
    widget->setAutoFillBackground(true);
    QPalette white = widget->palette();
    white.setColor(QPalette::Window, Qt::white);
    widget->setPalette(white);
}
