#include "core/KeySets.h"

#include "core/ButtonDecoding.h"
#include "core/GameModel.h"

KeySets::KeySets(GameModel& model, QObject* parent) : AnswerDevice(parent), m_model(model) {
    connect(&model, &GameModel::questionOpened, this, [this] { m_answered = {}; });
    // Refused answers (while paused, say) leave the key set free to answer afterwards.
    const auto taken = [this](int player) {
        for (int keySet = 1; keySet <= 2; ++keySet) {
            if (m_model.state().keySetOwner(keySet) == player)
                m_answered[static_cast<size_t>(keySet - 1)] = true;
        }
    };
    connect(&model, &GameModel::answerTaken, this, taken);
    // Stakes are taken with the answer keys, one per player, before the question opens.
    connect(&model, &GameModel::stakesOpened, this, [this] { m_answered = {}; });
    connect(&model, &GameModel::stakeTaken, this, taken);
    connect(&model, &GameModel::gameAbandoned, this, [this] { m_answered = {true, true}; });
}

bool KeySets::hasAnswered(int keySet) const {
    return m_answered.at(static_cast<size_t>(keySet - 1));
}

void KeySets::keyPressed(const QString& character) {
    const GameState& state = m_model.state();
    for (int keySet = 1; keySet <= 2; ++keySet) {
        const int owner = state.keySetOwner(keySet);
        if (owner == 0 || hasAnswered(keySet))
            continue;
        const int n = answerForCharacter(state.players(owner), character);
        if (n != 0)
            emit answered(owner, n);
    }
}
