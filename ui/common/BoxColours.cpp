/*
 * Sets a line edit's Base colour in its palette, either from a 0xRRGGBB word or back to the
 * application palette's Base colour for that widget.
 */
#include "ui/common/BoxColours.h"

#include "ui/common/Colours.h"

#include <QApplication>
#include <QLineEdit>

void setBoxBackground(QLineEdit* box, uint32_t colourWord) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colourFromWord(colourWord));
    box->setPalette(palette);
}

void setNormalBoxBackground(QLineEdit* box) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, QApplication::palette(box).color(QPalette::Base));
    box->setPalette(palette);
}
