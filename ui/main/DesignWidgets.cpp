#include "ui/main/DesignWidgets.h"

#include <QLineEdit>

QLineEdit* borderlessBox(QWidget* parent, QRect geometry, const QString& accessibleName) {
    auto* box = new QLineEdit(parent);
    box->setGeometry(geometry);
    box->setFrame(false);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(accessibleName);
    // The box fills itself with its base colour: what lies beneath need not be painted first,
    // which halves the work of a repaint on a 4K screen.
    box->setAttribute(Qt::WA_OpaquePaintEvent);
    return box;
}
