#include "GameModel.h"

#include "RandomNumbers.h"
#include "SongChoice.h"
#include "SongDraw.h"
#include "SongPlayer.h"

#include <algorithm>
#include <exception>

namespace {

QTimer& prepared(QTimer& timer, const char* name, int interval) {
    timer.setObjectName(QString::fromLatin1(name));
    timer.setInterval(interval);
    // The clock and the reveal delay count whole seconds.
    timer.setTimerType(interval < 1000 ? Qt::PreciseTimer : Qt::CoarseTimer);
    return timer;
}

} // namespace

GameModel::GameModel(GameState& state, SongPlayer& player, QObject* parent)
    : QObject(parent), m_state(state), m_player(player) {
    prepared(tmrKlok, "tmrKlok", 1000);
    prepared(tmrdelay, "tmrdelay", 1000);
    const char* names[] = {"Timer1", "Timer2", "Timer3"};
    for (size_t j = 0; j < m_joystickTimers.size(); ++j)
        m_joystickTimers[j].setObjectName(QString::fromLatin1(names[j]));
    connect(&tmrKlok, &QTimer::timeout, this, &GameModel::tmrKlok_Timer);
    connect(&tmrdelay, &QTimer::timeout, this, &GameModel::tmrdelay_Timer);
}

JoystickTimer* GameModel::Timer(int joystick) {
    return &m_joystickTimers.at(static_cast<size_t>(joystick - 1));
}

const JoystickTimer* GameModel::Timer(int joystick) const {
    return &m_joystickTimers.at(static_cast<size_t>(joystick - 1));
}

int GameModel::score(int p) const {
    return m_scores.at(static_cast<size_t>(p - 1));
}

void GameModel::loadDefaults() {
    randomize();
    m_state.antwoordtijd = 20;
    m_state.kb1speler = m_state.kb2speler = 0;
    m_state.joy1speler = m_state.joy2speler = m_state.joy3speler = 0;
    m_state.kb1geantwoord = m_state.kb2geantwoord = 0;
    setPause(true, m_paused);
    m_state.maxvraagnummer = 32000;
}

void GameModel::setClock(int seconds, bool warning) {
    m_clock = seconds;
    m_clockWarning = warning;
    emit clockChanged(seconds, warning);
}

void GameModel::setPause(bool enabled, bool paused) {
    if (enabled == m_pauseEnabled && paused == m_paused)
        return;
    m_pauseEnabled = enabled;
    m_paused = paused;
    emit pauseChanged();
}

void GameModel::resetAnswers() {
    m_state.aantalgeantwoord = 0;
    for (int p = 1; p <= PlayerArray::count; ++p)
        m_state.spelers(p).gekozenantwoord = 0;
}

void GameModel::startGame(const QuizSettings& settings, const QStringList& paths,
                          const QStringList& names, const std::vector<SongTags>& tags) {
    static_cast<QuizSettings&>(m_state) = settings;
    m_state.liedpaden = paths;
    m_state.liednamen = names;
    m_index = SongIndex(tags);
    emit songsIndexed();
    launchGame();
}

void GameModel::setAnswerChoice(AnswerChoice choice) {
    m_choice = choice;
}

void GameModel::launchGame() {
    m_scores.fill(0);
    m_state.vraagnummer = 1;
    resetAnswers();
    m_state.vertraging = -1;
    tmrdelay.stop();
    // An abandoned game may have left its reveal.
    terugverbergen();
    m_state.maxlied = static_cast<int16_t>(m_state.liedpaden.size() - 1);
    m_deck.reset(m_state.maxlied + 1);
    m_running = true;
    emit gameStarted();
    setPause(m_pauseEnabled, false);
    tmrKlok.start();
    opstarten();
    m_revealed = false;
    m_answersOpen = true;
    liedspelen();
    id3v1();
    setPause(true, false);
    emit questionOpened(m_state.vraagnummer);
    Timer(1)->start();
    m_state.kb1geantwoord = 0;
    m_state.kb2geantwoord = 0;
    if (m_state.joy2speler != 0)
        Timer(2)->start();
    if (m_state.joy3speler != 0)
        Timer(3)->start();
}

void GameModel::opstarten() {
    setClock(m_state.antwoordtijd, false);
}

void GameModel::klokherstellen() {
    setClock(m_state.antwoordtijd, false);
    tmrKlok.start();
}

void GameModel::nieuwevraag() {
    m_state.vraagnummer = static_cast<int16_t>(m_state.vraagnummer + 1);
    klokherstellen();
}

bool GameModel::liedspelen() {
    const int listSize =
        static_cast<int>(std::min(m_state.liedpaden.size(), m_state.liednamen.size()));
    if (!canDraw(m_state.maxlied, listSize))
        return false;
    const AnswerChoice choice = m_index.canServe(m_choice) ? m_choice : AnswerChoice::Random;
    SongDraw draw;
    if (!m_noSongTwice && choice == AnswerChoice::Random) {
        draw = drawQuestion(m_state.maxlied, rnd);
    } else {
        const int s = m_noSongTwice ? m_deck.draw(rnd) : randomIndex(m_state.maxlied, rnd());
        draw = drawAround(s, m_state.maxlied, rnd);
        if (choice != AnswerChoice::Random) {
            const std::array<int, 3> wrong = m_index.wrongAnswers(s, m_state.maxlied, choice, rnd);
            draw.d1 = wrong[0];
            draw.d2 = wrong[1];
            draw.d3 = wrong[2];
            draw.slot = slotForFirstWrongAnswer(draw.d1, m_state.maxlied);
        }
    }
    m_state.huidiglied = playablePath(m_state.liedpaden.at(draw.s));
    // Somewhere between 10% and 60% of the song: the well-known intro is no help.
    const int startPercent = m_startSomewhere ? 10 + static_cast<int>(50 * rnd()) : 0;
    m_player.playFile(m_state.huidiglied, startPercent);
    const std::array<int, 4> shown = songsBySlot(draw);
    for (size_t slot = 0; slot < shown.size(); ++slot)
        m_answers[slot] = m_state.liednamen.at(shown[slot]);
    m_state.juistantwoord = static_cast<int16_t>(draw.slot);
    return true;
}

void GameModel::liedstoppen() {
    m_player.stop();
}

void GameModel::id3v1() {
    const std::optional<Id3v1Tag> tag = readId3v1(m_state.huidiglied);
    if (!tag)
        return;
    m_tag = *tag;
    emit tagRead(m_tag);
}

bool GameModel::openNextSong() {
    try {
        if (!liedspelen()) {
            m_failure = QStringLiteral("No question can be made: the playlist does not hold four "
                                       "different songs.");
            return false;
        }
        id3v1();
        return true;
    } catch (const std::exception& error) {
        m_failure = QString::fromLocal8Bit(error.what());
        return false;
    }
}

void GameModel::herbeginnen() {
    if (m_state.vraagnummer >= m_state.maxvraagnummer)
        return;
    terugverbergen();
    if (openNextSong()) {
        m_state.kb1geantwoord = 0;
        for (JoystickTimer& timer : m_joystickTimers)
            timer.start();
        resetAnswers();
        nieuwevraag();
        m_revealed = false;
        m_answersOpen = true;
        emit questionOpened(m_state.vraagnummer);
        return;
    }
    // One recovery pass; a second failure ends the game with the scores so far.
    if (openNextSong()) {
        nieuwevraag();
        resetAnswers();
        m_revealed = false;
        m_answersOpen = true;
        emit questionOpened(m_state.vraagnummer);
        return;
    }
    emit questionFailed(
        QStringLiteral("The next question could not be opened: %1\r\nThe game ends here.")
            .arg(m_failure));
    gameEnd();
}

void GameModel::tmrKlok_Timer() {
    const int v = m_clock;
    if (v != 0) {
        setClock(v - 1, m_clockWarning || v - 1 < 6);
        return;
    }
    // Time-out: the question is closed; it is revealed at the first delay tick.
    tmrKlok.stop();
    m_answersOpen = false;
    setPause(false, m_paused);
    liedstoppen();
    m_state.vertraging = 3;
    tmrdelay.start();
}

void GameModel::tmrAntwoordenTonen_Timer() {
    if (m_answersOpen && m_state.aantalgeantwoord == m_state.aantalspelers &&
        !tmrdelay.isActive()) {
        tmrKlok.stop();
        m_answersOpen = false;
        reveal();
        m_state.vertraging = 3;
        tmrdelay.start();
        setPause(false, m_paused);
    }
    if (m_state.vertraging == 0 && tmrdelay.isActive()) {
        tmrdelay.stop();
        m_state.vertraging = -1;
        if (m_state.vraagnummer == m_state.aantalvragen) {
            gameEnd();
            return;
        }
        setPause(true, m_paused);
        terugverbergen();
        startJoystickTimersOfOwners();
        if (m_state.kb1speler != 0)
            m_state.kb1geantwoord = 0;
        if (m_state.kb2speler != 0)
            m_state.kb2geantwoord = 0;
        herbeginnen();
    }
}

void GameModel::tmrdelay_Timer() {
    if (!m_revealed && m_state.vertraging == 3) {
        setPause(false, m_paused);
        reveal();
    }
    if (m_state.vertraging > 0)
        m_state.vertraging = static_cast<int16_t>(m_state.vertraging - 1);
    // The end of the delay is the watcher's to act on; it need not poll for it.
    if (m_state.vertraging == 0)
        tmrAntwoordenTonen_Timer();
}

void GameModel::startJoystickTimersOfOwners() {
    for (int j = 1; j <= 3; ++j) {
        if (m_state.joyspeler(j) != 0)
            Timer(j)->start();
    }
}

void GameModel::stopJoystickTimers() {
    for (JoystickTimer& timer : m_joystickTimers)
        timer.stop();
}

bool GameModel::antwoorden(int antwoord, int16_t spelernr) {
    Player& player = m_state.spelers(spelernr);
    if (!m_answersOpen || player.gekozenantwoord != 0 || antwoord < 1 || antwoord > 4)
        return false;
    player.gekozenantwoord = static_cast<int16_t>(antwoord);
    player.resttijd = static_cast<int16_t>(m_clock);
    m_state.aantalgeantwoord = static_cast<int16_t>(m_state.aantalgeantwoord + 1);
    emit answerTaken(spelernr, antwoord);
    // The last answer need not wait for the watcher's next tick to be revealed.
    if (m_state.aantalgeantwoord == m_state.aantalspelers)
        tmrAntwoordenTonen_Timer();
    return true;
}

void GameModel::reveal() {
    antwoordentonen();
    puntentoekennen();
    m_revealed = true;
}

void GameModel::antwoordentonen() {
    QList<int> answers;
    for (int p = 1; p <= m_state.aantalspelers; ++p)
        answers.append(m_state.spelers(p).gekozenantwoord);
    emit answersShown(answers);
}

void GameModel::puntentoekennen() {
    Reveal reveal;
    reveal.rightSlot =
        m_state.juistantwoord >= 1 && m_state.juistantwoord <= 3 ? m_state.juistantwoord : 4;
    for (int p = 1; p <= m_state.aantalspelers; ++p) {
        const Player& player = m_state.spelers(p);
        int points = 0;
        if (player.gekozenantwoord == m_state.juistantwoord) {
            points = player.resttijd;
            m_scores[static_cast<size_t>(p - 1)] += points;
        }
        reveal.answers.append(player.gekozenantwoord);
        reveal.points.append(points);
        reveal.scores.append(score(p));
    }
    emit revealed(reveal);
}

void GameModel::terugverbergen() {
    emit revealCleared();
}

void GameModel::gameEnd() {
    m_answersOpen = false;
    m_running = false;
    terugverbergen();
    m_player.pause();
    tmrKlok.stop();
    tmrdelay.stop();
    // Nobody can answer any more.
    stopJoystickTimers();
    setPause(false, m_paused);
    emit gameEnded(results());
}

void GameModel::mnuPause_Click() {
    if (!m_running || !m_pauseEnabled)
        return;
    if (!m_paused) {
        setPause(true, true);
        tmrKlok.stop();
        m_player.pause();
    } else {
        setPause(true, false);
        tmrKlok.start();
        m_player.play();
    }
}

void GameModel::abandon() {
    tmrKlok.stop();
    tmrdelay.stop();
    stopJoystickTimers();
    m_player.pause();
    m_state.kb1geantwoord = 1;
    m_state.kb2geantwoord = 1;
    m_state.vraagnummer = 1;
    m_answersOpen = false;
    m_running = false;
    // Resuming would play the abandoned song and score its question behind the wizard.
    setPause(false, false);
}

void GameModel::setVolume(int volume) {
    m_player.setVolume(volume);
}

void GameModel::shutdownPlayer() {
    m_player.shutdown();
}

GameResults GameModel::results() const {
    GameResults results;
    results.questions = m_state.aantalvragen;
    results.secondsToAnswer = m_state.antwoordtijd;
    results.playlist = m_state.m3upad;
    for (int p = 1; p <= m_state.aantalspelers && p <= PlayerArray::count; ++p) {
        results.names.append(m_state.spelers(p).spelernaam);
        results.scores.append(score(p));
    }
    return results;
}
