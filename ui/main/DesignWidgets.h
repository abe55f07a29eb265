#pragma once

#include <QRect>
#include <QString>

class QLineEdit;
class QWidget;

// The boxes the main window is designed with (its fonts come from ui/common/Fonts.h).
// A read-only box without frame or focus, known to screen readers by accessibleName.
QLineEdit* borderlessBox(QWidget* parent, QRect geometry, const QString& accessibleName);

// What stands over the question, its answers and the volume beside them (a round's title card,
// the final standings), in twips from the game panel's corner; their centred lines keep 240 twips
// from either side. Ending short of the volume column cut its label in two.
constexpr int coverWidth = 7620;
constexpr int coverHeight = 4380;
constexpr int coverLineWidth = coverWidth - 2 * 240;
