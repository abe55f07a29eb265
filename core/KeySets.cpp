#include "KeySets.h"

#include "ButtonDecoding.h"
#include "GameState.h"

KeySets::KeySets(GameState& state, QObject* parent) : AnswerDevice(parent), m_state(state) {}

void KeySets::keyPressed(const QString& character) {
    for (int keySet = 1; keySet <= 2; ++keySet) {
        const int owner = m_state.kbspeler(keySet);
        if (owner == 0 || m_state.kbgeantwoord(keySet) != 0)
            continue;
        const int n = answerForCharacter(m_state.spelers(owner), character);
        if (n == 0)
            continue;
        emit answered(owner, n);
        // Refused while paused: the key set may still answer afterwards.
        if (m_state.spelers(owner).gekozenantwoord != 0)
            m_state.kbgeantwoord(keySet) = 1;
    }
}
