#pragma once

#include <QSize>
#include <QString>

class QWidget;

// What every window but the main one starts with: announced to screen readers as a dialog, its
// title, the program's icon, and the fixed size of its design.
void dressAsDialog(QWidget* window, const QString& title, QSize size);

// Fills the widget's background with white, as the design has it.
void fillWhite(QWidget* widget);
