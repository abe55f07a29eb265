#pragma once

#include "core/AnswerDevice.h"

#include <QString>

#include <array>

class GameModel;

// The two key sets of the one keyboard. A typed character answers for key set 1 before key set 2,
// once per key set and question.
class KeySets final : public AnswerDevice {
    Q_OBJECT
public:
    explicit KeySets(GameModel& model, QObject* parent = nullptr);

    void keyPressed(const QString& character);
    // True once the key set's owner has answered the running question.
    bool hasAnswered(int keySet) const;

private:
    GameModel& m_model;
    std::array<bool, 2> m_answered{};
};
