/*
 * Hands out key set 1's or 2's field by reference; others throw.
 */
#include "GameState.h"

#include <stdexcept>

int16_t& GameState::kbgeantwoord(int keySet) {
    if (keySet == 1)
        return kb1geantwoord;
    if (keySet == 2)
        return kb2geantwoord;
    throw std::out_of_range("key set outside 1..2");
}
