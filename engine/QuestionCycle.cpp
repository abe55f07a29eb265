/*
 * Runs each question on three Form1 timers. tmrKlok counts the on-screen clock down,
 * tmrAntwoordenTonen watches for every player having answered and for the end of the delay, and
 * tmrdelay counts GameState's vertraging down from 3. A question is open while m_answersOpen is
 * true. It closes at time-out or when every player has answered, and is then revealed once and
 * scored from each right player's remaining time. After the delay, herbeginnen opens the next
 * song, or gameEnd stops everything and emits gameEnded. launchGame must run first, because it
 * resets the scores, panels and counters the other methods read.
 */
#include "QuestionCycle.h"

#include "BorderShape.h"
#include "BoxColours.h"
#include "Colours.h"
#include "Form1.h"
#include "GameState.h"
#include "MessageBoxes.h"
#include "SongChoice.h"
#include "SongPlayer.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <exception>

namespace {

const QString question = QStringLiteral("What artist/song?");

// A gekozenantwoord of 0 means "not answered yet", and antwoorden refuses any player whose value
// is non-zero, so this reopens every slot, not only those of playing players.
void resetAnswers(GameState& state) {
    state.aantalgeantwoord = 0;
    for (int p = 1; p <= PlayerArray::count; ++p)
        state.spelers(p).gekozenantwoord = 0;
}

} // namespace

QuestionCycle::QuestionCycle(Form1& form, QObject* parent) : QObject(parent), m_form(form) {
    connect(form.tmrKlok, &QTimer::timeout, this, &QuestionCycle::tmrKlok_Timer);
    connect(form.tmrdelay, &QTimer::timeout, this, &QuestionCycle::tmrdelay_Timer);
    connect(form.tmrAntwoordenTonen, &QTimer::timeout, this,
            &QuestionCycle::tmrAntwoordenTonen_Timer);
    connect(&form, &Form1::gameAbandoned, this, &QuestionCycle::abandon);
}

void QuestionCycle::launchGame() {
    GameState& state = gameState();
    for (QLineEdit* box : m_form.score)
        box->setText(QStringLiteral("0"));
    state.vraagnummer = 1;
    resetAnswers(state);
    // -1 marks that no reveal delay is running; the watcher acts only when the delay reaches 0.
    state.vertraging = -1;
    m_form.tmrdelay->stop();
    // An abandoned game may have left its reveal on the panel.
    terugverbergen();
    // maxlied is the last index of liedpaden, so an empty list gives -1.
    state.maxlied = static_cast<int16_t>(state.liedpaden.size() - 1);
    m_form.txthoofd->setText(QStringLiteral("1 ~ ") + question);
    for (int p = 1; p <= PlayerArray::count; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        // Panels of players beyond aantalspelers are hidden and get no name or picture.
        const bool playing = p <= state.aantalspelers;
        m_form.naam[i]->setVisible(playing);
        m_form.score[i]->setVisible(playing);
        m_form.Imaget[i]->setVisible(playing);
        if (!playing)
            continue;
        const Player& player = state.spelers(p);
        m_form.naam[i]->setText(player.spelernaam);
        m_form.Imaget[i]->setPixmap(player.geslacht == QLatin1String("male")
                                        ? m_form.imgman->pixmap()
                                        : m_form.imgvrouw->pixmap());
    }
    m_form.mnuPause->setChecked(false);
    m_form.tmrKlok->start();
    opstarten();
    m_revealed = false;
    m_answersOpen = true;
    liedspelen(m_form);
    id3v1(m_form);
    m_form.mnuPause->setEnabled(true);
    m_form.show();
    m_form.tmrAntwoordenTonen->start();
    m_form.showGameLook();
    // Timer 1 runs even without an owner, so AnswerRouter treats it as the first running poller.
    // Timers 2 and 3 start only when their joystick has a player.
    m_form.Timer(1)->start();
    state.kb1geantwoord = 0;
    state.kb2geantwoord = 0;
    if (state.joy2speler != 0)
        m_form.Timer(2)->start();
    if (state.joy3speler != 0)
        m_form.Timer(3)->start();
    m_form.activateWindow();
    m_form.focusKeyCatcher();
    // The wizard's last windows close right after this; the keys must come back here then.
    QTimer::singleShot(0, &m_form, [this] {
        m_form.activateWindow();
        m_form.focusKeyCatcher();
    });
}

void QuestionCycle::opstarten() {
    setNormalBoxBackground(m_form.txtklok);
    // Unlike klokherstellen, this resets the clock text without starting tmrKlok.
    m_form.txtklok->setText(QString::number(gameState().antwoordtijd));
}

void QuestionCycle::klokherstellen() {
    setNormalBoxBackground(m_form.txtklok);
    m_form.txtklok->setText(QString::number(gameState().antwoordtijd));
    m_form.tmrKlok->start();
}

void QuestionCycle::nieuwevraag() {
    GameState& state = gameState();
    state.vraagnummer = static_cast<int16_t>(state.vraagnummer + 1);
    m_form.txthoofd->setText(QString::number(state.vraagnummer) + QStringLiteral(" ~ ") + question);
    klokherstellen();
}

bool QuestionCycle::openNextSong() {
    try {
        // liedspelen returning false is read as "too few different songs". An exception is caught
        // too, and its text is kept in m_failure for the message.
        if (!liedspelen(m_form)) {
            m_failure = QStringLiteral("No question can be made: the playlist does not hold four "
                                       "different songs.");
            return false;
        }
        id3v1(m_form);
        return true;
    } catch (const std::exception& error) {
        m_failure = QString::fromLocal8Bit(error.what());
        return false;
    }
}

void QuestionCycle::herbeginnen() {
    GameState& state = gameState();
    // Past maxvraagnummer nothing happens: no new song is opened and the clock is not restarted.
    if (state.vraagnummer >= state.maxvraagnummer)
        return;
    // The previous reveal is hidden before the next song is opened.
    terugverbergen();
    const bool opened = openNextSong();
    if (opened) {
        state.kb1geantwoord = 0;
        // This restarts all three joystick pollers, owned or not.
        for (QTimer* timer : m_form.joystickTimers)
            timer->start();
        resetAnswers(state);
        nieuwevraag();
        m_revealed = false;
        m_answersOpen = true;
        return;
    }
    // One recovery pass; a second failure ends the game with the scores so far.
    if (openNextSong()) {
        nieuwevraag();
        resetAnswers(state);
        m_revealed = false;
        m_answersOpen = true;
        return;
    }
    messagebox::error(
        &m_form, QString(),
        QStringLiteral("The next question could not be opened: %1\r\nThe game ends here.")
            .arg(m_failure));
    // gameEnd emits gameEnded, so the results show the scores reached so far.
    gameEnd();
}

void QuestionCycle::tmrKlok_Timer() {
    // The clock's own text is its state. Example: text "6" becomes "5" and turns red. A text of
    // "0", or one that is not a number, counts as time-out.
    const int v = m_form.txtklok->text().toInt();
    if (v != 0) {
        m_form.txtklok->setText(QString::number(v - 1));
        if (v - 1 < 6)
            setBoxBackground(m_form.txtklok, colours::red);
        return;
    }
    // Time-out: the question is closed; it is revealed at the first delay tick.
    m_form.tmrKlok->stop();
    m_answersOpen = false;
    m_form.mnuPause->setEnabled(false);
    liedstoppen(m_form);
    // tmrdelay's first tick then sees vertraging 3 with m_revealed false and reveals.
    gameState().vertraging = 3;
    m_form.tmrdelay->start();
}

void QuestionCycle::tmrAntwoordenTonen_Timer() {
    GameState& state = gameState();
    // When all players have answered and no delay is running, the question is closed and revealed
    // at once. tmrdelay's first tick then only counts down, because m_revealed is already true.
    if (m_answersOpen && state.aantalgeantwoord == state.aantalspelers &&
        !m_form.tmrdelay->isActive()) {
        m_form.tmrKlok->stop();
        m_answersOpen = false;
        reveal();
        state.vertraging = 3;
        m_form.tmrdelay->start();
        m_form.mnuPause->setEnabled(false);
    }
    // vertraging reaches 0 after three tmrdelay ticks; the watcher's next tick stops the delay and
    // moves on.
    if (state.vertraging == 0 && m_form.tmrdelay->isActive()) {
        m_form.tmrdelay->stop();
        state.vertraging = -1;
        // After the question numbered aantalvragen, the game ends instead of opening another song.
        if (state.vraagnummer == state.aantalvragen) {
            gameEnd();
            return;
        }
        m_form.mnuPause->setEnabled(true);
        terugverbergen();
        startJoystickTimersOfOwners();
        // Only key sets with an owner have their answered flag cleared here.
        if (state.kb1speler != 0)
            state.kb1geantwoord = 0;
        if (state.kb2speler != 0)
            state.kb2geantwoord = 0;
        herbeginnen();
    }
}

void QuestionCycle::tmrdelay_Timer() {
    GameState& state = gameState();
    // The m_revealed check makes the reveal happen only once, even when the watcher revealed
    // first.
    if (!m_revealed && state.vertraging == 3) {
        m_form.mnuPause->setEnabled(false);
        reveal();
    }
    // Counting stops at 0, and the watcher then sets it back to -1.
    if (state.vertraging > 0)
        state.vertraging = static_cast<int16_t>(state.vertraging - 1);
}

void QuestionCycle::startJoystickTimersOfOwners() {
    GameState& state = gameState();
    for (int j = 1; j <= 3; ++j) {
        if (state.joyspeler(j) != 0)
            m_form.Timer(j)->start();
    }
}

bool QuestionCycle::antwoorden(const QString& antwoord, int16_t spelernr) {
    Player& player = gameState().spelers(spelernr);
    // An answer is refused when the question is closed or the player has already answered.
    if (!m_answersOpen || player.gekozenantwoord != 0)
        return false;
    const int answer = antwoord.toInt();
    player.gekozenantwoord = static_cast<int16_t>(answer);
    // resttijd is the clock value at the moment of answering, and a right answer scores it:
    // answering at 12 adds 12.
    player.resttijd = static_cast<int16_t>(m_form.txtklok->text().toInt());
    BorderShape* frame = m_form.border[static_cast<size_t>(spelernr - 1)];
    frame->setBorderColor(colours::forAnswer(answer));
    frame->setAnswerNumber(answer);
    return true;
}

void QuestionCycle::reveal() {
    antwoordentonen();
    puntentoekennen();
    m_revealed = true;
}

void QuestionCycle::antwoordentonen() {
    const GameState& state = gameState();
    for (int p = 1; p <= state.aantalspelers; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        m_form.border[i]->show();
        const int answer = state.spelers(p).gekozenantwoord;
        m_form.Imaget[i]->setAccessibleDescription(
            answer == 0 ? QStringLiteral("no answer") : QStringLiteral("answer %1").arg(answer));
    }
}

void QuestionCycle::puntentoekennen() {
    const GameState& state = gameState();
    // A juistantwoord outside 1..3 marks box 4 as right. Scoring still compares the answers with
    // juistantwoord itself.
    const int right =
        state.juistantwoord >= 1 && state.juistantwoord <= 3 ? state.juistantwoord : 4;
    QLineEdit* rightBox = m_form.keuze[static_cast<size_t>(right - 1)];
    setBoxBackground(rightBox, colours::lightGreen);
    rightBox->setAccessibleDescription(QStringLiteral("right answer"));
    for (int p = 1; p <= state.aantalspelers; ++p) {
        const Player& player = state.spelers(p);
        if (player.gekozenantwoord != state.juistantwoord)
            continue;
        const auto i = static_cast<size_t>(p - 1);
        // The score lives in the box text: "30" plus a resttijd of 12 becomes "42", shown as
        // "+12".
        const int total = m_form.score[i]->text().toInt() + player.resttijd;
        m_form.score[i]->setText(QString::number(total));
        m_form.bonus[i]->setText(QStringLiteral("+") + QString::number(player.resttijd));
        m_form.bonus[i]->show();
    }
}

void QuestionCycle::terugverbergen() {
    // All four choice boxes are cleared, whatever the number of players.
    for (QLineEdit* box : m_form.keuze) {
        setNormalBoxBackground(box);
        box->setAccessibleDescription(QString());
    }
    const GameState& state = gameState();
    for (int p = 1; p <= state.aantalspelers; ++p) {
        const auto i = static_cast<size_t>(p - 1);
        m_form.bonus[i]->hide();
        m_form.border[i]->setBorderColor(colours::black);
        m_form.border[i]->setAnswerNumber(0);
        m_form.border[i]->hide();
        m_form.Imaget[i]->setAccessibleDescription(QString());
    }
}

void QuestionCycle::gameEnd() {
    m_answersOpen = false;
    terugverbergen();
    // The song is paused rather than stopped.
    m_form.WindowsMediaPlayer1.pause();
    m_form.tmrKlok->stop();
    m_form.tmrAntwoordenTonen->stop();
    m_form.tmrdelay->stop();
    // Nobody can answer any more; the pollers would only burn time.
    for (QTimer* timer : m_form.joystickTimers)
        timer->stop();
    m_form.mnuPause->setEnabled(false);
    emit gameEnded();
}

void QuestionCycle::abandon() {
    // Only closes the question to answers; launchGame clears any reveal left on the panel by the
    // next game.
    m_answersOpen = false;
}
