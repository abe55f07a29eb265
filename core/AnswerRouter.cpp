#include "core/AnswerRouter.h"

#include "core/AnswerDevice.h"
#include "core/GameModel.h"

AnswerRouter::AnswerRouter(GameModel& model, QObject* parent) : QObject(parent), m_model(model) {}

void AnswerRouter::addDevice(AnswerDevice& device) {
    connect(&device, &AnswerDevice::answered, this, &AnswerRouter::take);
}

void AnswerRouter::take(int player, int answer) {
    if (m_model.paused() || player < 1 || player > m_model.state().playerCount)
        return;
    // High stakes: before the song, the same buttons stake one to four quarters.
    if (m_model.staking()) {
        m_model.submitStake(player, answer);
        return;
    }
    m_model.submitAnswer(player, answer);
}
