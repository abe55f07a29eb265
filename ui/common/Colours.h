#pragma once

#include <QColor>

#include <cstdint>

// Every colour of the program is one 0xRRGGBB word, as team colours and style sheets write them.
inline QColor colourFromWord(uint32_t word) {
    return QColor::fromRgb(static_cast<QRgb>(word & 0xFFFFFF));
}

namespace colours {
constexpr uint32_t blue = 0x0000FF;
constexpr uint32_t orange = 0xFF8000;
constexpr uint32_t green = 0x00FF00;
constexpr uint32_t yellow = 0xFFFF00;
constexpr uint32_t lightGreen = 0x80FF80;
constexpr uint32_t red = 0xFF0000;
constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;
// The party look of the lobby, the round cards and the phones' page: light letters on night blue.
constexpr uint32_t night = 0x101820;

// The colour's name for the words beside an answer's number.
constexpr const char* nameForAnswer(int answer) {
    return answer == 1 ? "blue" : answer == 2 ? "orange" : answer == 3 ? "green" : "yellow";
}

// Answer 1 blue, 2 orange, 3 green, anything else yellow.
constexpr uint32_t forAnswer(int answer) {
    switch (answer) {
    case 1:
        return blue;
    case 2:
        return orange;
    case 3:
        return green;
    default:
        return yellow;
    }
}
} // namespace colours
