#include "QuizSettings.h"

#include <stdexcept>

int16_t& QuizSettings::joyspeler(int joystick) {
    switch (joystick) {
    case 1:
        return joy1speler;
    case 2:
        return joy2speler;
    case 3:
        return joy3speler;
    }
    throw std::out_of_range("joystick number outside 1..3");
}

int16_t QuizSettings::joyspeler(int joystick) const {
    return const_cast<QuizSettings*>(this)->joyspeler(joystick);
}

int16_t& QuizSettings::kbspeler(int keySet) {
    if (keySet == 1)
        return kb1speler;
    if (keySet == 2)
        return kb2speler;
    throw std::out_of_range("key set outside 1..2");
}

int16_t QuizSettings::kbspeler(int keySet) const {
    return const_cast<QuizSettings*>(this)->kbspeler(keySet);
}

bool& QuizSettings::usesPhone(int player) {
    if (player < 1 || player > PlayerArray::count)
        throw std::out_of_range("player outside 1..5");
    return phones[static_cast<size_t>(player - 1)];
}

bool QuizSettings::usesPhone(int player) const {
    return const_cast<QuizSettings*>(this)->usesPhone(player);
}

bool QuizSettings::anyPhone() const {
    for (int p = 1; p <= aantalspelers && p <= PlayerArray::count; ++p) {
        if (usesPhone(p))
            return true;
    }
    return false;
}
