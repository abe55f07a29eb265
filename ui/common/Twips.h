#pragma once

#include <QRect>
#include <QSize>

// Window layouts are given in twips: 1440 per inch, so 15 twips make one logical pixel at 96 dpi.
constexpr int twipsPerPixel = 15;

constexpr int twips(int value) {
    return value / twipsPerPixel;
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

inline QSize twipsSize(int width, int height) {
    return QSize(twips(width), twips(height));
}
