/*
 * Runs one music quiz game from start to results, over the shared game state and song player it is
 * given. Three timers share one adjustable second: the clock counts down the time to answer, the
 * reveal delay counts `revealTicksLeft` after a question closes, and the prelude counts a round's
 * title card or the stakes. A game goes `startGame` → `launchGame` → an optional prelude → the
 * opening question; then each answer or time-out leads through `watchQuestion` and `reveal` to the
 * reveal delay, then `openNextQuestion` or `gameEnd`. While a question plays, the next one is
 * already drawn into `m_next`. This lets its excerpt be measured for loudness ahead of time. A
 * setting that changes the draw throws that plan away.
 */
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

// Sets one timer's "second". Sub-second lengths come from tests, which need exact timing.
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
    m_preludeTimer.setObjectName(QStringLiteral("preludeTimer"));
    // One real second by default. A test can call `setTickInterval` again to shorten all three
    // timers.
    setTickInterval(1000);
    // Each timer's timeout drives exactly one tick handler; nothing else calls these handlers on a
    // schedule.
    connect(&m_clockTimer, &QTimer::timeout, this, &GameModel::clockTick);
    connect(&m_preludeTimer, &QTimer::timeout, this, &GameModel::preludeTick);
    connect(&m_revealDelayTimer, &QTimer::timeout, this, &GameModel::revealDelayTick);
}

// All three timers take the same length, so the countdown, reveal delay and prelude keep one pace.
void GameModel::setTickInterval(int milliseconds) {
    setSecondLength(m_clockTimer, milliseconds);
    setSecondLength(m_revealDelayTimer, milliseconds);
    setSecondLength(m_preludeTimer, milliseconds);
}

// Players are numbered from 1. `at` throws outside the array. An answer of 0 means none was given,
// since `resetAnswers` fills 0 and `submitAnswer` takes only 1 to 4.
int GameModel::answerOf(int player) const {
    return m_playerAnswers.at(static_cast<size_t>(player - 1));
}

// The clock value at the moment this player answered, as stored by `submitAnswer`.
int GameModel::secondsLeftOf(int player) const {
    return m_secondsLeft.at(static_cast<size_t>(player - 1));
}

int GameModel::score(int p) const {
    return m_scores.at(static_cast<size_t>(p - 1));
}

// `setPause(true, m_paused)` allows pausing but keeps whatever paused flag is set.
void GameModel::loadDefaults() {
    randomize();
    m_state.secondsToAnswer = 20;
    // Nobody owns a device before the first setup.
    m_state.playerCount = 0;
    setPause(true, m_paused);
}

// During a prelude, `questionNumber` still names the previous question, so the round comes from
// the question the prelude is for. Without a show, the round is 0.
int GameModel::round() const {
    if (m_show.isEmpty())
        return 0;
    return m_show.roundOf(m_prelude != Prelude::None ? m_preludeQuestion : m_state.questionNumber);
}

// Falls back to a song question when there is no show, when the question lies outside every round,
// or when the round's kind cannot be asked with the loaded songs.
QuestionKind GameModel::kindOf(int question) const {
    if (m_show.isEmpty() || m_show.roundOf(question) == 0)
        return QuestionKind::Song;
    const QuestionKind kind = m_show.round(m_show.roundOf(question)).kind;
    return canAsk(kind) ? kind : QuestionKind::Song;
}

QuestionKind GameModel::questionKind() const {
    return kindOf(m_state.questionNumber);
}

// Outside any round, play is scored as stop-the-clock.
RoundType GameModel::roundType() const {
    const int r = round();
    return r == 0 ? RoundType::StopTheClock : m_show.round(r).type;
}

// For example, question 3 of a year round reads "3 ~ " followed by the year prompt.
QString GameModel::questionLine() const {
    return QStringLiteral("%1 ~ %2")
        .arg(m_state.questionNumber)
        .arg(question::prompt(questionKind()));
}

// Song questions can use the whole list; artist and year questions can use only the songs indexed
// for them.
int GameModel::songsFor(QuestionKind kind) const {
    switch (kind) {
    case QuestionKind::Song:
        break;
    case QuestionKind::Artist:
        return m_artists.usableSongs();
    case QuestionKind::Year:
        return static_cast<int>(m_yearSongs.size());
    }
    return static_cast<int>(m_state.songPaths.size());
}

// For song questions this depends on whether four different songs can be drawn from the list, with
// `lastSong` being the last index (size − 1).
bool GameModel::canAsk(QuestionKind kind) const {
    switch (kind) {
    case QuestionKind::Song:
        break;
    case QuestionKind::Artist:
        return m_artists.canServe();
    case QuestionKind::Year:
        return !m_yearSongs.empty();
    }
    return canDraw(static_cast<int>(m_state.songPaths.size()) - 1,
                   static_cast<int>(m_state.songPaths.size()));
}

// Unlike `answerOf`, this answers 0 for any player or round out of range instead of throwing.
int GameModel::roundScore(int player, int round) const {
    if (player < 1 || player > PlayerArray::count || round < 1 ||
        static_cast<size_t>(round) > m_roundScores.size())
        return 0;
    return m_roundScores[static_cast<size_t>(round - 1)][static_cast<size_t>(player - 1)];
}

int GameModel::stakeOf(int player) const {
    if (player < 1 || player > PlayerArray::count)
        return 0;
    return m_stakes[static_cast<size_t>(player - 1)];
}

// Emits on every call, even when nothing changed, so each tick reaches the view.
void GameModel::setClock(int seconds, bool warning) {
    m_clock = seconds;
    m_clockWarning = warning;
    emit clockChanged(seconds, warning);
}

// `enabled` is whether pausing is offered at all; `paused` is the current state. The signal is
// emitted only when either one changes.
void GameModel::setPause(bool enabled, bool paused) {
    if (enabled == m_pauseEnabled && paused == m_paused)
        return;
    m_pauseEnabled = enabled;
    m_paused = paused;
    emit pauseChanged();
}

// `m_rightArrivals` counts right answers in arrival order; `m_arrival` keeps each player's place
// in that order.
void GameModel::resetAnswers() {
    m_state.answerCount = 0;
    m_playerAnswers.fill(0);
    m_arrival.fill(0);
    m_rightArrivals = 0;
}

// A question gets at most one title card and one stakes prelude, recorded in `m_cardShownFor` and
// `m_stakesTakenFor`. The caller calls again after each one ends. Returns false when nothing is
// left to show, and the caller then opens the question itself.
bool GameModel::startPrelude(int question) {
    if (m_show.isEmpty() || !m_running || m_show.roundOf(question) == 0)
        return false;
    m_preludeQuestion = question;
    // For example, if question 5 opens a high-stakes round, the first call shows the card. The
    // second call skips the card, because `m_cardShownFor` is 5, and takes stakes. The third
    // returns false. Later questions of that round get stakes only.
    if (m_show.opensRound(question) && m_cardShownFor != question) {
        m_cardShownFor = question;
        m_prelude = Prelude::TitleCard;
        m_preludeTicks = titleCardTicks;
    } else if (m_show.round(m_show.roundOf(question)).type == RoundType::HighStakes &&
               m_stakesTakenFor != question) {
        m_stakesTakenFor = question;
        m_prelude = Prelude::Stakes;
        m_preludeTicks = stakeTicks;
        m_stakes.fill(0);
        m_stakeCount = 0;
    } else {
        return false;
    }
    // Answers stay shut during a prelude. When the game is paused, the prelude timer waits for
    // `togglePause` to start it.
    m_answersOpen = false;
    setPause(true, m_paused);
    if (!m_paused)
        m_preludeTimer.start();
    if (m_prelude == Prelude::TitleCard)
        emit roundAnnounced(m_show.roundOf(question));
    else
        emit stakesOpened();
    return true;
}

// Each tick counts down `titleCardTicks` or `stakeTicks`; reaching zero ends the prelude as if it
// were skipped or completed.
void GameModel::preludeTick() {
    if (m_prelude == Prelude::None)
        return;
    if (--m_preludeTicks <= 0)
        endPrelude();
}

// Only a title card can be skipped by hand; stakes wait for every player or for the timer.
void GameModel::continueShow() {
    if (m_prelude == Prelude::TitleCard)
        endPrelude();
}

// A stake is 1 to 4 quarters, taken once per player. The last of `playerCount` stakes ends the
// prelude without waiting for the timer.
bool GameModel::submitStake(int player, int quarters) {
    if (!staking() || player < 1 || player > m_state.playerCount || quarters < 1 || quarters > 4)
        return false;
    int& stake = m_stakes[static_cast<size_t>(player - 1)];
    if (stake != 0)
        return false;
    stake = quarters;
    ++m_stakeCount;
    emit stakeTaken(player);
    if (m_stakeCount == m_state.playerCount)
        endPrelude();
    return true;
}

// Players who gave no stake play with the minimum of one quarter. After that, a second prelude for
// the same question may follow, such as stakes after the card. Otherwise the question opens.
void GameModel::endPrelude() {
    m_preludeTimer.stop();
    const Prelude ended = m_prelude;
    m_prelude = Prelude::None;
    if (ended == Prelude::TitleCard)
        emit titleCardClosed();
    if (ended == Prelude::Stakes) {
        QList<int> stakes;
        for (int p = 1; p <= m_state.playerCount; ++p) {
            int& stake = m_stakes[static_cast<size_t>(p - 1)];
            stake = std::max(stake, 1);
            stakes.append(stake);
        }
        emit stakesShown(stakes);
    }
    // When no prelude was running, nothing is opened here.
    if (ended == Prelude::None || startPrelude(m_preludeQuestion))
        return;
    // Question 1 has not been opened by `launchGame` yet and keeps its number. A later question
    // goes through `openNextQuestion`, which advances the number. Its own `startPrelude` call
    // returns false, because both markers are already set for that question.
    if (m_preludeQuestion == 1)
        openFirstQuestion();
    else
        openNextQuestion();
}

// Tags, names, gains and lengths are indexed by song position, the same as `paths`. The year and
// artist lists and their decks are rebuilt from the tags before the game starts.
void GameModel::startGame(const QuizSettings& settings, const QStringList& paths,
                          const QStringList& names, const std::vector<SongTags>& tags,
                          const std::vector<float>& gainsDb, const std::vector<int>& lengthsMs) {
    // Only the settings part of the state is overwritten; the rest of the game state stays as it
    // is.
    static_cast<QuizSettings&>(m_state) = settings;
    m_state.songPaths = paths;
    m_state.songNames = names;
    m_gains = gainsDb;
    // NaN marks a gain not measured; `songGain` passes it on and `playNextSong` then plays at 0
    // dB.
    m_gains.resize(static_cast<size_t>(paths.size()), std::numeric_limits<float>::quiet_NaN());
    m_lengths = lengthsMs;
    m_index = SongIndex(tags);
    m_artists = question::ArtistIndex(tags, names);
    m_years.clear();
    m_yearSongs.clear();
    m_artistSongs.clear();
    m_latestYear = 0;
    for (size_t s = 0; s < tags.size(); ++s) {
        m_years.push_back(tags[s].year);
        // Only songs with a known year (above 0) can be asked by year. The latest year is passed
        // to the answer maker as an upper bound.
        if (tags[s].year > 0) {
            m_yearSongs.push_back(static_cast<int>(s));
            m_latestYear = std::max<int>(m_latestYear, tags[s].year);
        }
    }
    for (int s = 0; s < static_cast<int>(tags.size()); ++s) {
        if (m_artists.knows(s))
            m_artistSongs.push_back(s);
    }
    // Decks are sized to the sub-lists, so they hold positions in `m_artistSongs` and
    // `m_yearSongs`, not song numbers.
    m_artistDeck.reset(static_cast<int>(m_artistSongs.size()));
    m_yearDeck.reset(static_cast<int>(m_yearSongs.size()));
    emit songsIndexed();
    launchGame();
}

// Switching on mid-game announces the excerpt already planned, so it can still be measured before
// it plays.
void GameModel::setEvenLoudness(bool on) {
    if (on == m_evenLoudness)
        return;
    m_evenLoudness = on;
    emit evenLoudnessChanged(on);
    if (on && m_next && m_running)
        emit nextExcerptDrawn(playablePath(m_state.songPaths.at(m_next->draw.s)),
                              m_next->startSeconds, m_state.secondsToAnswer);
}

// Grows the gain list with NaN when the song list outgrew it, so a late measurement for any listed
// song has a place.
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

// Like the answer choice, these settings shape the draw, so a plan made under the old value is
// dropped.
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

// Resets every per-game count, clears leftovers of an abandoned game, builds the show, and opens
// question 1 or its prelude.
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
        // Sized to the whole list (last index + 1); kept across games of the same list, so "no
        // song twice" spans the evening.
        m_deck.reset(m_state.lastSong + 1);
        m_deckList = m_state.songPaths;
    }
    m_show = Show(m_state.rounds);
    // Without a show, the question count from the settings stands.
    if (!m_show.isEmpty())
        m_state.questionCount = m_show.questionCount();
    m_roundScores.assign(static_cast<size_t>(m_show.rounds().size()), {});
    m_preludeTimer.stop();
    m_prelude = Prelude::None;
    m_cardShownFor = m_stakesTakenFor = 0;
    m_stakes.fill(0);
    m_running = true;
    m_openingQuestion = 1;
    emit gameStarted();
    // A new game starts unpaused, with pausing allowed as before.
    setPause(m_pauseEnabled, false);
    if (startPrelude(1))
        return;
    openFirstQuestion();
}

// The clock starts before the song and runs from the full time. The question number stays 1, and
// no answers are reset, because `launchGame` already did both.
void GameModel::openFirstQuestion() {
    m_openingQuestion = 1;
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

// Unlike `showFullClock`, this also restarts the countdown.
void GameModel::restartClock() {
    setClock(m_state.secondsToAnswer, false);
    m_clockTimer.start();
}

void GameModel::advanceQuestion() {
    ++m_state.questionNumber;
    restartClock();
}

// Artist and year questions go to `planAskedSong`. A song question draws four different titles
// from the list, limited to the shorter of paths and names. With "no song twice", the deck is
// copied first, so that dropping the plan can return its song. The plan keeps copies of both
// lists, so `playNextSong` can tell whether they changed since.
bool GameModel::planQuestion(PlannedQuestion& plan, int question) {
    if (const QuestionKind kind = kindOf(question); kind != QuestionKind::Song)
        return planAskedSong(plan, kind);
    const int listSize =
        static_cast<int>(std::min(m_state.songPaths.size(), m_state.songNames.size()));
    if (!canDraw(m_state.lastSong, listSize))
        return false;
    SongDraw draw;
    bool startedOver = false;
    // Cleared first, so a reused plan never carries an older deck copy.
    plan.deckBefore.reset();
    if (m_noSongTwice)
        plan.deckBefore = m_deck;
    if (!drawSongQuestion(draw, startedOver, m_state.lastSong, m_state.songNames, m_index, m_choice,
                          m_noSongTwice, m_deck, rnd))
        return false;
    plan.draw = draw;
    plan.startedOver = startedOver;
    // Somewhere inside the song: the well-known intro is no help.
    const int lengthMs =
        static_cast<size_t>(draw.s) < m_lengths.size() ? m_lengths[static_cast<size_t>(draw.s)] : 0;
    // With "start somewhere", the start is picked from the song's length in milliseconds, or 0
    // when that is unknown, and the answer time. Otherwise the song plays from its start.
    plan.startSeconds =
        m_startSomewhere ? startSecondsFor(lengthMs, m_state.secondsToAnswer, rnd()) : 0;
    // Left unmeasured; `setExcerptGain` fills it in if a measurement arrives before the question
    // opens.
    plan.gainDb = std::numeric_limits<float>::quiet_NaN();
    plan.songs = m_state.songPaths;
    plan.names = m_state.songNames;
    plan.kind = QuestionKind::Song;
    // Each of the four slots shows the name of the song drawn for it.
    const std::array<int, 4> shown = songsBySlot(draw);
    for (size_t slot = 0; slot < shown.size(); ++slot)
        plan.texts[slot] = m_state.songNames.at(shown[slot]);
    plan.slot = draw.slot;
    return true;
}

// Draws from the artist or year list and its own deck. `deckBefore` stays empty, so dropping this
// plan leaves those decks as drawn. Returns false when the draw yields no song.
bool GameModel::planAskedSong(PlannedQuestion& plan, QuestionKind kind) {
    const bool artist = kind == QuestionKind::Artist;
    const int s = drawAskedSong(artist ? m_artistSongs : m_yearSongs, m_noSongTwice,
                                artist ? m_artistDeck : m_yearDeck, rnd);
    if (s < 0)
        return false;
    plan.draw = SongDraw{};
    plan.draw.s = s;
    plan.deckBefore.reset();
    plan.startedOver = false;
    plan.kind = kind;
    if (kind == QuestionKind::Artist) {
        const bool sameGenre =
            m_choice == AnswerChoice::SameGenre || m_choice == AnswerChoice::SameYearAndGenre;
        const auto answers = m_artists.answersFor(s, sameGenre, rnd);
        plan.texts = answers.answers;
        // The index gives a 0-based slot, while answers count from 1. A `rightSlot` of 2 becomes
        // answer 3.
        plan.slot = answers.rightSlot + 1;
    } else {
        const auto answers =
            question::yearAnswers(m_years.at(static_cast<size_t>(s)), m_latestYear, rnd);
        for (size_t i = 0; i < 4; ++i)
            plan.texts[i] = QString::number(answers.answers[i]);
        plan.slot = answers.rightSlot + 1;
    }
    const int lengthMs =
        static_cast<size_t>(s) < m_lengths.size() ? m_lengths[static_cast<size_t>(s)] : 0;
    plan.startSeconds =
        m_startSomewhere ? startSecondsFor(lengthMs, m_state.secondsToAnswer, rnd()) : 0;
    plan.gainDb = std::numeric_limits<float>::quiet_NaN();
    plan.songs = m_state.songPaths;
    plan.names = m_state.songNames;
    return true;
}

// With no plan, or no deck copy, only the plan is cleared.
void GameModel::dropPlannedQuestion() {
    // Its song goes back into the deck: it never played.
    if (m_next && m_next->deckBefore)
        m_deck = std::move(*m_next->deckBefore);
    m_next.reset();
}

// Opens the sound of `m_openingQuestion`. It reuses the plan made ahead when the lists and the
// question's kind still match; otherwise it plans now. It returns false only when no question can
// be made. Once the song plays, the next question is planned.
bool GameModel::playNextSong() {
    PlannedQuestion plan;
    // A plan drawn from another list is no plan (one drawn before the options changed is gone).
    if (m_next && m_next->songs == m_state.songPaths && m_next->names == m_state.songNames &&
        m_next->kind == kindOf(m_openingQuestion))
        plan = std::move(*m_next);
    else if (!planQuestion(plan, m_openingQuestion))
        return false;
    // The moved-from optional still holds a value, so it is cleared explicitly.
    m_next.reset();
    const SongDraw& draw = plan.draw;
    m_drawStartedOver = plan.startedOver;
    m_state.currentSong = playablePath(m_state.songPaths.at(draw.s));
    float gain = 0;
    // The gain comes from the measured excerpt first, then the song's own gain, then 0 dB.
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
    m_answers = plan.texts;
    // The right slot, 1 to 4, that `submitAnswer` and `awardPoints` compare answers with.
    m_state.rightAnswer = plan.slot;
    // Planned while this song plays, so its excerpt can be measured in time.
    planNextQuestion();
    return true;
}

// Nothing is planned past the last question. When the draw fails, `m_next` stays empty and
// `playNextSong` tries again when the question is due.
void GameModel::planNextQuestion() {
    if (!m_running || m_openingQuestion >= m_state.questionCount)
        return;
    PlannedQuestion plan;
    if (!planQuestion(plan, m_openingQuestion + 1))
        return;
    m_next = std::move(plan);
    if (m_evenLoudness)
        emit nextExcerptDrawn(playablePath(m_state.songPaths.at(m_next->draw.s)),
                              m_next->startSeconds, m_state.secondsToAnswer);
}

// A measurement counts only when path and start match the current plan. One for a dropped plan is
// ignored.
void GameModel::setExcerptGain(const QString& path, double startSeconds, float gainDb) {
    if (m_next && m_next->startSeconds == startSeconds &&
        playablePath(m_state.songPaths.value(m_next->draw.s)) == path)
        m_next->gainDb = gainDb;
}

void GameModel::stopSong() {
    m_player.stop();
}

// With no ID3v1 tag, the previous song's tag stays in `m_tag`.
void GameModel::readSongTag() {
    const std::optional<Id3v1Tag> tag = readId3v1(m_state.currentSong);
    if (!tag)
        return;
    m_tag = *tag;
}

// Turns both a failed draw and a thrown exception into `m_failure`, which `openNextQuestion`
// reports.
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

// A prelude for the next question comes first; the question itself opens when `endPrelude` runs.
void GameModel::openNextQuestion() {
    clearReveal();
    if (startPrelude(m_state.questionNumber + 1))
        return;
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
    // Both attempts failed. The reason is the last failure, and the game ends with the scores it
    // has.
    emit questionFailed(
        QStringLiteral("The next question could not be opened: %1\r\nThe game ends here.")
            .arg(m_failure));
    gameEnd();
}

// Counts down one per tick. The warning turns on below 6 and stays on; for example, 6 becomes 5
// with the warning on. At 0, the reveal delay starts with 3 ticks.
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

// Acts on two moments. The first is when every player has answered before the time-out: the reveal
// is immediate and the delay starts. The second is when the delay runs out: the next question
// opens, or the game ends after the last one. The timer check keeps the first branch from
// revealing again while a delay runs.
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

// After a time-out, nothing has been revealed yet, so the first tick reveals. Trace: 3 reveals and
// becomes 2, then 1, then 0, which calls `watchQuestion`. After an early reveal, `m_revealed` is
// set, and the three ticks only count down.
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

// One answer per player and question, 1 to 4, while answers are open. The clock value stored here
// feeds both time scoring and seconds taken.
bool GameModel::submitAnswer(int player, int answer) {
    if (player < 1 || player > PlayerArray::count)
        return false;
    const auto p = static_cast<size_t>(player - 1);
    if (!m_answersOpen || m_playerAnswers[p] != 0 || answer < 1 || answer > 4)
        return false;
    m_playerAnswers[p] = answer;
    m_secondsLeft[p] = m_clock;
    // Fastest finger: the order in which right answers were taken, first come first counted.
    if (answer == m_state.rightAnswer)
        m_arrival[p] = m_rightArrivals++;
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

// The reveal reports the right slot, with any value outside 1–3 shown as 4. For each player it
// adds answer counts and seconds taken, then scores by the round's type. Seconds taken are the
// answer time minus the seconds left, floored at 0; for example, 20 − 14 = 6.
void GameModel::awardPoints() {
    Reveal reveal;
    reveal.rightSlot =
        m_state.rightAnswer >= 1 && m_state.rightAnswer <= 3 ? m_state.rightAnswer : 4;
    const RoundType type = roundType();
    const int r = round();
    for (int p = 1; p <= m_state.playerCount; ++p) {
        const auto k = static_cast<size_t>(p - 1);
        const bool given = answerOf(p) != 0;
        const bool right = given && answerOf(p) == m_state.rightAnswer;
        if (given) {
            ++m_answersGiven[k];
            m_secondsTaken[k] += std::max(0, m_state.secondsToAnswer - secondsLeftOf(p));
        }
        if (right)
            ++m_rightAnswers[k];
        const rounds::Answer answer{given, right, secondsLeftOf(p), m_arrival[k], m_stakes[k]};
        const int before = m_scores[k];
        m_scores[k] =
            rounds::scoreAfter(before, rounds::points(type, m_state.secondsToAnswer, answer));
        // The points recorded are the change `scoreAfter` made to the score, not the raw points,
        // so the round totals match the scores.
        const int points = m_scores[k] - before;
        if (r >= 1 && static_cast<size_t>(r) <= m_roundScores.size())
            m_roundScores[static_cast<size_t>(r - 1)][k] += points;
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

// Stops all three timers and the song, closes answers, disables pause, and hands the final results
// to listeners.
void GameModel::gameEnd() {
    m_preludeTimer.stop();
    m_prelude = Prelude::None;
    m_answersOpen = false;
    m_running = false;
    clearReveal();
    m_player.pause();
    m_clockTimer.stop();
    m_revealDelayTimer.stop();
    setPause(false, m_paused);
    emit gameEnded(results());
}

// During a prelude, only the prelude timer stops or starts. During a question, the clock and the
// song stop or start together.
void GameModel::togglePause() {
    if (!m_running || !m_pauseEnabled)
        return;
    // A title card or the stakes wait with the game; no song plays meanwhile.
    if (m_prelude != Prelude::None) {
        setPause(true, !m_paused);
        if (m_paused)
            m_preludeTimer.stop();
        else
            m_preludeTimer.start();
        return;
    }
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
    m_preludeTimer.stop();
    m_prelude = Prelude::None;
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

// Without teams, there are no standings. Otherwise each player's team and score go to the team
// ranking in player order.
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

// The answer choice is named by its enum value as an index into `choices`, so the order of
// `choices` follows `AnswerChoice`. Only the options that are on are listed. Player rows stop at
// the array size. Round scores are listed only when the game had a show.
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
    results.rounds = m_show.rounds();
    for (int p = 1; p <= m_state.playerCount && p <= PlayerArray::count; ++p) {
        QList<int> perRound;
        for (int r = 1; r <= static_cast<int>(m_roundScores.size()); ++r)
            perRound.append(roundScore(p, r));
        if (!m_show.isEmpty())
            results.roundScores.append(perRound);
    }
    return results;
}
