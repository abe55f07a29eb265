/*
 * Connects Form1's typed characters and the three joystick poll timers to
 * QuestionCycle::antwoorden. A key or button becomes an answer number through the settings of the
 * player who owns that key set or joystick. Each accepted answer raises GameState's
 * aantalgeantwoord, and nothing is taken while mnuPause is checked.
 */
#include "AnswerRouter.h"

#include "ButtonDecoding.h"
#include "Form1.h"
#include "GameState.h"
#include "Joysticks.h"
#include "QuestionCycle.h"

#include <QAction>
#include <QTimer>

AnswerRouter::AnswerRouter(Form1& form, QuestionCycle& cycle, Joysticks& joysticks, QObject* parent)
    : QObject(parent), m_form(form), m_cycle(cycle), m_joysticks(joysticks) {
    connect(&form, &Form1::characterTyped, this, &AnswerRouter::keyPressed);
    // j is captured by value, so each timer's lambda keeps its own joystick number.
    for (int j = 1; j <= 3; ++j)
        connect(form.Timer(j), &QTimer::timeout, this, [this, j] { joystickTick(j); });
}

bool AnswerRouter::paused() const {
    return m_form.mnuPause->isChecked();
}

void AnswerRouter::answer(int answerNumber, int player) {
    // The count rises only when the cycle accepts the answer, so a refused repeat is not counted
    // twice.
    if (m_cycle.antwoorden(QString::number(answerNumber), static_cast<int16_t>(player))) {
        GameState& state = gameState();
        state.aantalgeantwoord = static_cast<int16_t>(state.aantalgeantwoord + 1);
        // The last answer need not wait for the watcher's next tick to be revealed.
        if (state.aantalgeantwoord == state.aantalspelers)
            m_cycle.tmrAntwoordenTonen_Timer();
    }
}

void AnswerRouter::keyPressed(const QString& character) {
    if (paused())
        return;
    GameState& state = gameState();
    for (int keySet = 1; keySet <= 2; ++keySet) {
        const int owner = state.kbspeler(keySet);
        // A key set with no owner, or one already used for this question, is skipped. Both sets
        // are checked for every character, so one character can answer for two players.
        if (owner == 0 || state.kbgeantwoord(keySet) != 0)
            continue;
        const int n = answerForCharacter(state.spelers(owner), character);
        if (n == 0)
            continue;
        answer(n, owner);
        // The key set is marked as used once a mapped character has been passed on, whether or not
        // the cycle took it.
        state.kbgeantwoord(keySet) = 1;
    }
}

void AnswerRouter::joystickTick(int joystick) {
    // The three pollers fire together every millisecond; the first running one reads the
    // devices for all of them.
    bool first = true;
    // first stays true only while no lower-numbered timer is active. Example: on joystick 3's
    // tick, with Timer 1 stopped and Timer 2 running, first is false.
    for (int lower = 1; lower < joystick; ++lower)
        first = first && !m_form.Timer(lower)->isActive();
    // Devices are polled before the pause check, so button states stay current during a pause.
    m_joysticks.joystickpoll(joystick, first);
    if (paused())
        return;
    GameState& state = gameState();
    const int owner = state.joyspeler(joystick);
    if (owner == 0)
        return;
    // When several buttons are down, the lowest-numbered one is used.
    const int button = lowestButtonDown(m_joysticks.buttonflags(joystick));
    if (button == noButton)
        return;
    const int n = answerForButton(state.spelers(owner), button);
    if (n == 0)
        return;
    answer(n, owner);
    // After an answer, this joystick's poller stops until herbeginnen or the watcher starts it
    // again.
    m_form.Timer(joystick)->stop();
}
