#pragma once

#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

// Labels and tooltips that show their text as it is. Qt reads a label's or tooltip's text as HTML
// when it looks like HTML, and a guest's name such as <img src=/dev/zero> would then be loaded
// as a picture. Every label and tooltip of the program is made here; scripts/check-format keeps
// it so.
QLabel* plainLabel(QWidget* parent);
QLabel* plainLabel(const QString& text, QWidget* parent);
// A centred, wrapping line of a panel (the podium, a round's card), placed with its font; the
// object name is for tests, screen readers read its text.
QLabel* centredLabel(QWidget* parent, QRect geometry, const QFont& font, const QString& name);

// The text as a tooltip shows it: escaped, so that nothing in it is read as markup.
QString plainToolTip(const QString& text);
void setPlainToolTip(QWidget* widget, const QString& text);
