#include "core/GameModel.h"

#include "core/RandomNumbers.h"
#include "core/SongChoice.h"
#include "core/SongDraw.h"
#include "core/SongPlayer.h"
#include "core/StartPoint.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace {

void setSecondLength(QTimer& timer, int milliseconds) {
    timer.setInterval(milliseconds);
    // Whole seconds need no precision; the short seconds of a test do.
    timer.setTimerType(milliseconds < 1000 ? Qt::PreciseTimer : Qt::CoarseTimer);
}

} // namespace

GameModel::GameModel(GameState& state, SongPlayer& player, QObject* parent)
    : QObject(parent), m_state(state), m_player(player) {
    m_clockTimer.setObjectName(QStringLiteral("clockTimer"));
    m_revealDelayTimer.setObjectName(QStringLiteral("revealDelayTimer"));
    setTickInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &GameModel::clockTick);
    connect(&m_revealDelayTimer, &QTimer::timeout, this, &GameModel::revealDelayTick);
}

void GameModel::setTickInterval(int milliseconds) {
    setSecondLength(m_clockTimer, milliseconds);
    setSecondLength(m_revealDelayTimer, milliseconds);
}

int GameModel::answerOf(int player) const {
    return m_playerAnswers.at(static_cast<size_t>(player - 1));
}

int GameModel::secondsLeftOf(int player) const {
    return m_secondsLeft.at(static_cast<size_t>(player - 1));
}

int GameModel::score(int p) const {
    return m_scores.at(static_cast<size_t>(p - 1));
}

void GameModel::loadDefaults() {
    randomize();
    m_state.secondsToAnswer = 20;
    // Nobody owns a device before the first setup.
    m_state.playerCount = 0;
    setPause(true, m_paused);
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
    m_state.answerCount = 0;
    m_playerAnswers.fill(0);
}

void GameModel::startGame(const QuizSettings& settings, const QStringList& paths,
                          const QStringList& names, const std::vector<SongTags>& tags,
                          const std::vector<float>& gainsDb, const std::vector<int>& lengthsMs) {
    static_cast<QuizSettings&>(m_state) = settings;
    m_state.songPaths = paths;
    m_state.songNames = names;
    m_gains = gainsDb;
    m_gains.resize(static_cast<size_t>(paths.size()), std::numeric_limits<float>::quiet_NaN());
    m_lengths = lengthsMs;
    m_index = SongIndex(tags);
    emit songsIndexed();
    launchGame();
}

void GameModel::setEvenLoudness(bool on) {
    if (on == m_evenLoudness)
        return;
    m_evenLoudness = on;
    emit evenLoudnessChanged(on);
    if (on && m_next && m_running)
        emit nextExcerptDrawn(playablePath(m_state.songPaths.at(m_next->draw.s)),
                              m_next->startSeconds, m_state.secondsToAnswer);
}

void GameModel::setSongGain(int song, float gainDb) {
    if (song < 0 || song >= m_state.songPaths.size())
        return;
    if (m_gains.size() < static_cast<size_t>(m_state.songPaths.size()))
        m_gains.resize(static_cast<size_t>(m_state.songPaths.size()),
                       std::numeric_limits<float>::quiet_NaN());
    m_gains[static_cast<size_t>(song)] = gainDb;
}

float GameModel::songGain(int song) const {
    return song >= 0 && static_cast<size_t>(song) < m_gains.size()
               ? m_gains[static_cast<size_t>(song)]
               : std::numeric_limits<float>::quiet_NaN();
}

void GameModel::setAnswerChoice(AnswerChoice choice) {
    if (choice != m_choice)
        dropPlannedQuestion(); // drawn by the old choice
    m_choice = choice;
}

void GameModel::setNoSongTwice(bool on) {
    if (on != m_noSongTwice)
        dropPlannedQuestion();
    m_noSongTwice = on;
}

void GameModel::setStartSomewhere(bool on) {
    if (on != m_startSomewhere)
        dropPlannedQuestion();
    m_startSomewhere = on;
}

void GameModel::launchGame() {
    m_scores.fill(0);
    m_rightAnswers.fill(0);
    m_answersGiven.fill(0);
    m_secondsTaken.fill(0);
    m_state.questionNumber = 1;
    resetAnswers();
    m_state.revealTicksLeft = -1;
    m_revealDelayTimer.stop();
    // An abandoned game may have left its reveal.
    clearReveal();
    m_state.lastSong = static_cast<int>(m_state.songPaths.size()) - 1;
    // An abandoned game's next song never played.
    dropPlannedQuestion();
    // Songs played earlier this evening stay played while the list is the same.
    if (m_state.songPaths != m_deckList) {
        m_deck.reset(m_state.lastSong + 1);
        m_deckList = m_state.songPaths;
    }
    m_running = true;
    m_openingQuestion = 1;
    emit gameStarted();
    setPause(m_pauseEnabled, false);
    m_clockTimer.start();
    showFullClock();
    m_revealed = false;
    m_answersOpen = true;
    playNextSong();
    readSongTag();
    setPause(true, false);
    emit questionOpened(m_state.questionNumber);
}

void GameModel::showFullClock() {
    setClock(m_state.secondsToAnswer, false);
}

void GameModel::restartClock() {
    setClock(m_state.secondsToAnswer, false);
    m_clockTimer.start();
}

void GameModel::advanceQuestion() {
    ++m_state.questionNumber;
    restartClock();
}

bool GameModel::planQuestion(PlannedQuestion& plan) {
    const int listSize =
        static_cast<int>(std::min(m_state.songPaths.size(), m_state.songNames.size()));
    if (!canDraw(m_state.lastSong, listSize))
        return false;
    const AnswerChoice choice = m_index.canServe(m_choice) ? m_choice : AnswerChoice::Random;
    SongDraw draw;
    bool startedOver = false;
    plan.deckBefore.reset();
    if (m_noSongTwice)
        plan.deckBefore = m_deck;
    if (!m_noSongTwice && choice == AnswerChoice::Random) {
        draw = drawQuestion(m_state.lastSong, rnd);
    } else {
        const int rounds = m_deck.rounds();
        const int s = m_noSongTwice ? m_deck.draw(rnd) : randomIndex(m_state.lastSong, rnd());
        startedOver = m_noSongTwice && rounds > 0 && m_deck.rounds() > rounds;
        draw = drawAround(s, m_state.lastSong, rnd);
        if (choice != AnswerChoice::Random) {
            const std::array<int, 3> wrong = m_index.wrongAnswers(s, m_state.lastSong, choice, rnd);
            draw.d1 = wrong[0];
            draw.d2 = wrong[1];
            draw.d3 = wrong[2];
            draw.slot = slotForFirstWrongAnswer(draw.d1, m_state.lastSong);
        }
    }
    if (!separateEqualNames(draw, m_state.songNames, m_state.lastSong, rnd))
        return false;
    plan.draw = draw;
    plan.startedOver = startedOver;
    // Somewhere inside the song: the well-known intro is no help.
    const int lengthMs =
        static_cast<size_t>(draw.s) < m_lengths.size() ? m_lengths[static_cast<size_t>(draw.s)] : 0;
    plan.startSeconds =
        m_startSomewhere ? startSecondsFor(lengthMs, m_state.secondsToAnswer, rnd()) : 0;
    plan.gainDb = std::numeric_limits<float>::quiet_NaN();
    plan.songs = m_state.songPaths;
    plan.names = m_state.songNames;
    return true;
}

void GameModel::dropPlannedQuestion() {
    // Its song goes back into the deck: it never played.
    if (m_next && m_next->deckBefore)
        m_deck = std::move(*m_next->deckBefore);
    m_next.reset();
}

bool GameModel::playNextSong() {
    PlannedQuestion plan;
    // A plan drawn from another list is no plan (one drawn before the options changed is gone).
    if (m_next && m_next->songs == m_state.songPaths && m_next->names == m_state.songNames)
        plan = std::move(*m_next);
    else if (!planQuestion(plan))
        return false;
    m_next.reset();
    const SongDraw& draw = plan.draw;
    m_drawStartedOver = plan.startedOver;
    if (m_drawStartedOver)
        emit songsStartOver();
    m_state.currentSong = playablePath(m_state.songPaths.at(draw.s));
    float gain = 0;
    if (m_evenLoudness) {
        // What this question plays, measured; else the song's own gain. Start! may wait a moment
        // for the first question's; a later one not measured in time plays with the song's.
        if (!std::isfinite(plan.gainDb) && m_leveller && m_openingQuestion == 1)
            plan.gainDb =
                m_leveller(m_state.currentSong, plan.startSeconds, m_state.secondsToAnswer);
        if (std::isfinite(plan.gainDb))
            gain = plan.gainDb;
        else if (const float songGainDb = songGain(draw.s); std::isfinite(songGainDb))
            gain = songGainDb;
    }
    m_player.playFile(m_state.currentSong, plan.startSeconds, gain);
    const std::array<int, 4> shown = songsBySlot(draw);
    for (size_t slot = 0; slot < shown.size(); ++slot)
        m_answers[slot] = m_state.songNames.at(shown[slot]);
    m_state.rightAnswer = draw.slot;
    planNextQuestion();
    return true;
}

void GameModel::planNextQuestion() {
    if (!m_running || m_openingQuestion >= m_state.questionCount)
        return;
    PlannedQuestion plan;
    if (!planQuestion(plan))
        return;
    m_next = std::move(plan);
    if (m_evenLoudness)
        emit nextExcerptDrawn(playablePath(m_state.songPaths.at(m_next->draw.s)),
                              m_next->startSeconds, m_state.secondsToAnswer);
}

void GameModel::setExcerptGain(const QString& path, double startSeconds, float gainDb) {
    if (m_next && m_next->startSeconds == startSeconds &&
        playablePath(m_state.songPaths.value(m_next->draw.s)) == path)
        m_next->gainDb = gainDb;
}

void GameModel::stopSong() {
    m_player.stop();
}

void GameModel::readSongTag() {
    const std::optional<Id3v1Tag> tag = readId3v1(m_state.currentSong);
    if (!tag)
        return;
    m_tag = *tag;
    emit tagRead(m_tag);
}

bool GameModel::openNextSong() {
    try {
        if (!playNextSong()) {
            m_failure = QStringLiteral("No question can be made: the playlist does not hold four "
                                       "different songs.");
            return false;
        }
        readSongTag();
        return true;
    } catch (const std::exception& error) {
        m_failure = QString::fromLocal8Bit(error.what());
        return false;
    }
}

void GameModel::openNextQuestion() {
    clearReveal();
    m_openingQuestion = m_state.questionNumber + 1;
    if (openNextSong()) {
        resetAnswers();
        advanceQuestion();
        m_revealed = false;
        m_answersOpen = true;
        emit questionOpened(m_state.questionNumber);
        return;
    }
    // One recovery pass; a second failure ends the game with the scores so far.
    if (openNextSong()) {
        advanceQuestion();
        resetAnswers();
        m_revealed = false;
        m_answersOpen = true;
        emit questionOpened(m_state.questionNumber);
        return;
    }
    emit questionFailed(
        QStringLiteral("The next question could not be opened: %1\r\nThe game ends here.")
            .arg(m_failure));
    gameEnd();
}

void GameModel::clockTick() {
    const int v = m_clock;
    if (v != 0) {
        setClock(v - 1, m_clockWarning || v - 1 < 6);
        return;
    }
    // Time-out: the question is closed; it is revealed at the first delay tick.
    m_clockTimer.stop();
    m_answersOpen = false;
    setPause(false, m_paused);
    stopSong();
    m_state.revealTicksLeft = 3;
    m_revealDelayTimer.start();
}

void GameModel::watchQuestion() {
    if (m_answersOpen && m_state.answerCount == m_state.playerCount &&
        !m_revealDelayTimer.isActive()) {
        m_clockTimer.stop();
        m_answersOpen = false;
        reveal();
        m_state.revealTicksLeft = 3;
        m_revealDelayTimer.start();
        setPause(false, m_paused);
    }
    if (m_state.revealTicksLeft == 0 && m_revealDelayTimer.isActive()) {
        m_revealDelayTimer.stop();
        m_state.revealTicksLeft = -1;
        if (m_state.questionNumber == m_state.questionCount) {
            gameEnd();
            return;
        }
        setPause(true, m_paused);
        // openNextQuestion clears the reveal before the next song.
        openNextQuestion();
    }
}

void GameModel::revealDelayTick() {
    if (!m_revealed && m_state.revealTicksLeft == 3) {
        setPause(false, m_paused);
        reveal();
    }
    if (m_state.revealTicksLeft > 0)
        --m_state.revealTicksLeft;
    // The end of the delay is the watcher's to act on; it need not poll for it.
    if (m_state.revealTicksLeft == 0)
        watchQuestion();
}

bool GameModel::submitAnswer(int player, int answer) {
    if (player < 1 || player > PlayerArray::count)
        return false;
    const auto p = static_cast<size_t>(player - 1);
    if (!m_answersOpen || m_playerAnswers[p] != 0 || answer < 1 || answer > 4)
        return false;
    m_playerAnswers[p] = answer;
    m_secondsLeft[p] = m_clock;
    ++m_state.answerCount;
    emit answerTaken(player, answer);
    // The last answer need not wait for the watcher's next tick to be revealed.
    if (m_state.answerCount == m_state.playerCount)
        watchQuestion();
    return true;
}

void GameModel::reveal() {
    revealAnswers();
    awardPoints();
    m_revealed = true;
}

void GameModel::revealAnswers() {
    QList<int> answers;
    for (int p = 1; p <= m_state.playerCount; ++p)
        answers.append(answerOf(p));
    emit answersShown(answers);
}

void GameModel::awardPoints() {
    Reveal reveal;
    reveal.rightSlot =
        m_state.rightAnswer >= 1 && m_state.rightAnswer <= 3 ? m_state.rightAnswer : 4;
    for (int p = 1; p <= m_state.playerCount; ++p) {
        int points = 0;
        const auto k = static_cast<size_t>(p - 1);
        if (answerOf(p) != 0) {
            ++m_answersGiven[k];
            m_secondsTaken[k] += std::max(0, m_state.secondsToAnswer - secondsLeftOf(p));
        }
        if (answerOf(p) == m_state.rightAnswer) {
            points = secondsLeftOf(p);
            m_scores[k] += points;
            ++m_rightAnswers[k];
        }
        reveal.answers.append(answerOf(p));
        reveal.points.append(points);
        reveal.scores.append(score(p));
    }
    reveal.teams = teamStandings();
    emit revealed(reveal);
}

void GameModel::clearReveal() {
    emit revealCleared();
}

void GameModel::gameEnd() {
    m_answersOpen = false;
    m_running = false;
    clearReveal();
    m_player.pause();
    m_clockTimer.stop();
    m_revealDelayTimer.stop();
    setPause(false, m_paused);
    emit gameEnded(results());
}

void GameModel::togglePause() {
    if (!m_running || !m_pauseEnabled)
        return;
    if (!m_paused) {
        setPause(true, true);
        m_clockTimer.stop();
        m_player.pause();
    } else {
        setPause(true, false);
        m_clockTimer.start();
        m_player.play();
    }
}

void GameModel::abandon() {
    m_clockTimer.stop();
    m_revealDelayTimer.stop();
    m_player.pause();
    m_state.questionNumber = 1;
    m_answersOpen = false;
    m_running = false;
    // Resuming would play the abandoned song and score its question behind the wizard.
    setPause(false, false);
    emit gameAbandoned();
}

void GameModel::setVolume(int volume) {
    m_player.setVolume(volume);
}

void GameModel::shutdownPlayer() {
    m_player.shutdown();
}

QList<teams::Standing> GameModel::teamStandings() const {
    if (m_state.teams.isEmpty())
        return {};
    QList<int> playerTeams;
    QList<int> scores;
    for (int p = 1; p <= m_state.playerCount; ++p) {
        playerTeams.append(m_state.players(p).team);
        scores.append(score(p));
    }
    return teams::standings(m_state.teams, playerTeams, scores);
}

GameResults GameModel::results() const {
    GameResults results;
    results.questions = m_state.questionCount;
    results.secondsToAnswer = m_state.secondsToAnswer;
    results.playlist = m_state.playlistPath;
    results.endedAt = QDateTime::currentDateTime();
    const std::pair<bool, const char*> options[] = {{m_noSongTwice, "no song twice"},
                                                    {m_startSomewhere, "start somewhere"},
                                                    {m_evenLoudness, "even loudness"}};
    const char* const choices[] = {"random answers", "same year", "same genre",
                                   "same year and genre"};
    results.options.append(QString::fromLatin1(choices[static_cast<int>(m_choice)]));
    for (const auto& [on, name] : options)
        if (on)
            results.options.append(QString::fromLatin1(name));
    if (!m_state.teams.isEmpty())
        results.options.append(QStringLiteral("%1 teams").arg(m_state.teams.size()));
    for (int p = 1; p <= m_state.playerCount && p <= PlayerArray::count; ++p) {
        const auto k = static_cast<size_t>(p - 1);
        results.names.append(m_state.players(p).name);
        results.scores.append(score(p));
        results.devices.append(m_state.players(p).device);
        results.rightAnswers.append(m_rightAnswers[k]);
        results.answersGiven.append(m_answersGiven[k]);
        results.secondsTaken.append(m_secondsTaken[k]);
        if (!m_state.teams.isEmpty())
            results.playerTeams.append(m_state.players(p).team);
    }
    results.teams = m_state.teams;
    return results;
}
