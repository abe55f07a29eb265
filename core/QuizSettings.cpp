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
