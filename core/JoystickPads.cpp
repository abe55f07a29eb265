#include "JoystickPads.h"

#include "ButtonDecoding.h"
#include "GameModel.h"
#include "JoystickReader.h"

JoystickPads::JoystickPads(GameModel& model, JoystickReader& joysticks, QObject* parent)
    : AnswerDevice(parent), m_model(model), m_joysticks(joysticks) {
    m_listener = m_joysticks.addButtonsListener([this](int joystick) { buttonsChanged(joystick); });
    for (int j = 1; j <= 3; ++j) {
        connect(model.Timer(j), &JoystickTimer::activeChanged, this,
                [this, j] { updateWatching(j); });
    }
    // A button held down from before answers as soon as the question opens, or the game goes on
    // after a pause.
    connect(&model, &GameModel::questionOpened, this, &JoystickPads::readHeldButtons);
    connect(&model, &GameModel::pauseChanged, this, [this] {
        if (!m_model.paused())
            readHeldButtons();
    });
}

void JoystickPads::readHeldButtons() {
    for (int j = 1; j <= 3; ++j) {
        // Owners are set before a game; the watch follows them.
        updateWatching(j);
        if (!m_model.Timer(j)->isActive() || m_model.state().joyspeler(j) == 0)
            continue;
        m_joysticks.joystickpoll(j);
        buttonsChanged(j);
    }
}

JoystickPads::~JoystickPads() {
    m_joysticks.removeButtonsListener(m_listener);
    for (int j = 1; j <= 3; ++j)
        m_joysticks.setWatched(j, false);
}

void JoystickPads::updateWatching(int joystick) {
    // A joystick nobody owns answers nothing: no reason to look at it.
    m_joysticks.setWatched(joystick, m_model.Timer(joystick)->isActive() &&
                                         m_model.state().joyspeler(joystick) != 0);
}

void JoystickPads::buttonsChanged(int joystick) {
    if (!m_model.Timer(joystick)->isActive())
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
    emit answered(owner, n);
    if (state.spelers(owner).gekozenantwoord != 0)
        m_model.Timer(joystick)->stop();
}
