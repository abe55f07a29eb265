#include "core/JoystickPads.h"

#include "core/ButtonDecoding.h"
#include "core/GameModel.h"
#include "core/JoystickReader.h"

JoystickPads::JoystickPads(GameModel& model, JoystickReader& joysticks, QObject* parent)
    : AnswerDevice(parent), m_model(model), m_joysticks(joysticks) {
    m_listener = m_joysticks.addButtonsListener([this](int joystick) { buttonsChanged(joystick); });
    // A button held down from before answers as soon as the question opens, or the game goes on
    // after a pause.
    connect(&model, &GameModel::questionOpened, this, [this] {
        openForOwners();
        readHeldButtons();
    });
    connect(&model, &GameModel::pauseChanged, this, [this] {
        if (!m_model.paused())
            readHeldButtons();
    });
    const auto taken = [this](int player) {
        for (int j = 1; j <= 3; ++j) {
            if (m_model.state().joystickOwner(j) == player)
                setMayAnswer(j, false);
        }
    };
    connect(&model, &GameModel::answerTaken, this, taken);
    // Stakes: a fresh press, not a button still held from the last answer.
    connect(&model, &GameModel::stakesOpened, this, &JoystickPads::openForOwners);
    connect(&model, &GameModel::stakeTaken, this, taken);
    connect(&model, &GameModel::gameEnded, this, &JoystickPads::closeAll);
    connect(&model, &GameModel::gameAbandoned, this, &JoystickPads::closeAll);
}

JoystickPads::~JoystickPads() {
    m_joysticks.removeButtonsListener(m_listener);
    for (int j = 1; j <= 3; ++j)
        m_joysticks.setWatched(j, false);
}

bool JoystickPads::mayAnswer(int joystick) const {
    return m_mayAnswer.at(static_cast<size_t>(joystick - 1));
}

void JoystickPads::setMayAnswer(int joystick, bool may) {
    // A joystick nobody owns answers nothing: no reason to look at it.
    may = may && m_model.state().joystickOwner(joystick) != 0;
    m_mayAnswer.at(static_cast<size_t>(joystick - 1)) = may;
    m_joysticks.setWatched(joystick, may);
}

void JoystickPads::openForOwners() {
    for (int j = 1; j <= 3; ++j)
        setMayAnswer(j, true);
}

void JoystickPads::closeAll() {
    for (int j = 1; j <= 3; ++j)
        setMayAnswer(j, false);
}

void JoystickPads::readHeldButtons() {
    for (int j = 1; j <= 3; ++j) {
        if (!mayAnswer(j))
            continue;
        m_joysticks.readButtons(j);
        buttonsChanged(j);
    }
}

void JoystickPads::buttonsChanged(int joystick) {
    if (!mayAnswer(joystick))
        return;
    const GameState& state = m_model.state();
    // The owner may have changed since the question opened.
    const int owner = state.joystickOwner(joystick);
    if (owner == 0)
        return;
    const int n = answerForButtonsDown(state.players(owner), m_joysticks.buttonsDown(joystick));
    if (n != 0)
        emit answered(owner, n);
}
