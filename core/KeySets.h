#pragma once

#include "AnswerDevice.h"

#include <QString>

struct GameState;

// The two key sets of the one keyboard. A typed character answers for key set 1 before key set 2,
// once per key set and question.
class KeySets final : public AnswerDevice {
    Q_OBJECT
public:
    explicit KeySets(GameState& state, QObject* parent = nullptr);

    void keyPressed(const QString& character);

private:
    GameState& m_state;
};
