#include "AnswerRouter.h"

#include "ButtonDecoding.h"
#include "GameModel.h"
#include "JoystickReader.h"

#include <QTimer>

AnswerRouter::AnswerRouter(GameModel& model, JoystickReader& joysticks, QObject* parent)
    : QObject(parent), m_model(model), m_joysticks(joysticks) {
    for (int j = 1; j <= 3; ++j)
        connect(model.Timer(j), &QTimer::timeout, this, [this, j] { joystickTick(j); });
}

void AnswerRouter::keyPressed(const QString& character) {
    if (m_model.paused())
        return;
    GameState& state = m_model.state();
    for (int keySet = 1; keySet <= 2; ++keySet) {
        const int owner = state.kbspeler(keySet);
        if (owner == 0 || state.kbgeantwoord(keySet) != 0)
            continue;
        const int n = answerForCharacter(state.spelers(owner), character);
        if (n == 0)
            continue;
        m_model.antwoorden(n, static_cast<int16_t>(owner));
        state.kbgeantwoord(keySet) = 1;
    }
}

void AnswerRouter::joystickTick(int joystick) {
    // The three pollers fire together every millisecond; the first running one reads the
    // devices for all of them.
    bool first = true;
    for (int lower = 1; lower < joystick; ++lower)
        first = first && !m_model.Timer(lower)->isActive();
    m_joysticks.joystickpoll(joystick, first);
    if (m_model.paused())
        return;
    const GameState& state = m_model.state();
    const int owner = state.joyspeler(joystick);
    if (owner == 0)
        return;
    const int button = lowestButtonDown(m_joysticks.buttonflags(joystick));
    if (button == noButton)
        return;
    const int n = answerForButton(state.spelers(owner), button);
    if (n == 0)
        return;
    m_model.antwoorden(n, static_cast<int16_t>(owner));
    m_model.Timer(joystick)->stop();
}
