/*
 * Turns joystick button words and typed characters into a player's answer, 1 to 4, by matching
 * them against the button text the player stored for each answer.
 */
#include "core/ButtonDecoding.h"

#include "core/Player.h"

ButtonFlags buttonFlagsFromBits(uint32_t bits) {
    ButtonFlags flags{};
    for (int i = 15; i >= 0; --i)
        flags[static_cast<size_t>(i)] = (bits & (1u << i)) != 0;
    return flags;
}

int lowestButtonDown(const ButtonFlags& flags, int excluded1, int excluded2, int excluded3) {
    for (int b = 0; b < 16; ++b) {
        if (flags[static_cast<size_t>(b)] && b != excluded1 && b != excluded2 && b != excluded3)
            return b;
    }
    return noButton;
}

namespace {
// Decimal text without sign, blanks or leading zeros, as the buttons are stored.
int buttonNumber(const QString& text) {
    // "7" gives 7 and "15" gives 15, while "07", "+7" and "100" give -1.
    if (text.isEmpty() || text.size() > 2)
        return -1;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    if (text.size() == 2 && text.at(0) == QLatin1Char('0'))
        return -1;
    return text.toInt();
}
} // namespace

int answerForButton(const Player& player, int button) {
    // When two answers hold the same button, the lower answer number wins.
    for (int n = 1; n <= 4; ++n) {
        if (buttonNumber(player.button(n)) == button)
            return n;
    }
    return 0;
}

int answerForCharacter(const Player& player, const QString& character) {
    for (int n = 1; n <= 4; ++n) {
        if (player.button(n) == character)
            return n;
    }
    return 0;
}

int answerForButtonsDown(const Player& player, const ButtonFlags& down) {
    // Buttons are tried from 0 up, so with 3 and 5 held and both assigned, button 3 decides.
    for (int b = 0; b < 16; ++b) {
        if (!down[static_cast<size_t>(b)])
            continue;
        if (const int answer = answerForButton(player, b); answer != 0)
            return answer;
    }
    return 0;
}
