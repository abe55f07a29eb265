#pragma once

#include <QColor>

#include <cstdint>

// Colours are written as 0x00BBGGRR words.
inline QColor colourFromWord(uint32_t word) {
    return QColor(static_cast<int>(word & 0xFF), static_cast<int>((word >> 8) & 0xFF),
                  static_cast<int>((word >> 16) & 0xFF));
}

namespace colours {
constexpr uint32_t blue = 0xFF0000;
constexpr uint32_t orange = 0x0080FF;
constexpr uint32_t green = 0x00FF00;
constexpr uint32_t yellow = 0x00FFFF;
constexpr uint32_t lightGreen = 0x80FF80;
constexpr uint32_t red = 0x0000FF;
constexpr uint32_t black = 0x000000;
constexpr uint32_t white = 0xFFFFFF;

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
