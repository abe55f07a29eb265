#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

// The fonts and boxes the main window is designed with.
QFont designFont(const QString& family, double points, bool bold = false);
QFont sansSerif(double points, bool bold = false);
// A read-only box without frame or focus, known to screen readers by accessibleName.
QLineEdit* borderlessBox(QWidget* parent, QRect geometry, const QString& accessibleName);
