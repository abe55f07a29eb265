#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

// The boxes the main window is designed with (its fonts come from ui/common/Fonts.h).
// A read-only box without frame or focus, known to screen readers by accessibleName.
QLineEdit* borderlessBox(QWidget* parent, QRect geometry, const QString& accessibleName);
