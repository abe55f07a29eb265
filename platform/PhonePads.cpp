/*
 * Turns GameModel signals into one PadView per player, pushed to that player's phone through
 * PhoneServer::publish, and turns phone presses into the AnswerDevice's answered(). m_views holds
 * a view per player slot at index player-1; handlers change only the fields their event touches,
 * and each publish sends the whole view, so fields set earlier ride along. Only players whose
 * state uses a phone are touched. m_playing, set by gameStarted and cleared by gameEnded, gates
 * presses, clock and pause updates. stakesShown changes views without publishing; its stakes go
 * out with the next publish.
 */
#include "platform/PhonePads.h"

#include "core/FinalStandings.h"
#include "platform/PhoneServer.h"

using phone::PadView;

PhonePads::PhonePads(GameModel& model, PhoneServer& server, QObject* parent)
    : AnswerDevice(parent), m_model(model), m_server(server) {
    connect(&server, &PhoneServer::pressed, this, &PhonePads::pressed);
    connect(&model, &GameModel::gameStarted, this, &PhonePads::gameStarted);
    connect(&model, &GameModel::questionOpened, this, &PhonePads::questionOpened);
    connect(&model, &GameModel::answerTaken, this, &PhonePads::answerTaken);
    connect(&model, &GameModel::revealed, this, &PhonePads::revealed);
    connect(&model, &GameModel::gameEnded, this, &PhonePads::gameEnded);
    connect(&model, &GameModel::pauseChanged, this, &PhonePads::pauseChanged);
    connect(&model, &GameModel::clockChanged, this, &PhonePads::clockChanged);
    connect(&model, &GameModel::roundAnnounced, this, &PhonePads::roundAnnounced);
    connect(&model, &GameModel::stakesOpened, this, &PhonePads::stakesOpened);
    connect(&model, &GameModel::stakeTaken, this, &PhonePads::stakeTaken);
    connect(&model, &GameModel::stakesShown, this, &PhonePads::stakesShown);
}

// Places are taken among all players, phone or not: the scores list covers 1..playerCount. Round 1
// leaves the place empty, since no one has scored yet.
void PhonePads::roundAnnounced(int round) {
    const Round& r = m_model.show().round(round);
    // After the first round each phone says where its player stands, as the main screen's card.
    QList<int> scores;
    for (int p = 1; p <= m_model.state().playerCount; ++p)
        scores.append(m_model.score(p));
    for (int p = 1; p <= m_model.state().playerCount; ++p) {
        if (!isPhonePlayer(p))
            continue;
        PadView& v = m_views[static_cast<size_t>(p - 1)];
        v.phase = PadView::Phase::Round;
        v.title = QStringLiteral("Round %1: %2").arg(round).arg(r.name);
        v.rule = rounds::ruleLine(r.type, m_model.state().secondsToAnswer);
        // Reset at each round; a High Stakes round fills it later through stakesShown.
        v.stake = 0;
        v.score = m_model.score(p);
        v.place = round > 1 ? QStringLiteral("You are %1 of %2.")
                                  .arg(standings::ordinal(standings::placeOf(scores, p)))
                                  .arg(scores.size())
                            : QString();
        publish(p);
    }
}

void PhonePads::stakesOpened() {
    const int seconds = m_model.state().secondsToAnswer;
    for (int p = 1; p <= m_model.state().playerCount; ++p) {
        if (!isPhonePlayer(p))
            continue;
        PadView& v = m_views[static_cast<size_t>(p - 1)];
        v.phase = PadView::Phase::Stake;
        // Cleared so that the page offers the stake buttons again instead of showing the earlier
        // choice.
        v.staked = false;
        v.stake = 0;
        // Each button stakes its number of quarters.
        for (int q = 1; q <= 4; ++q)
            v.answers[static_cast<size_t>(q - 1)] =
                QStringLiteral("%1 points").arg(rounds::quarters(q, seconds));
        publish(p);
    }
}

// Only marks the stake as chosen; the amount is kept from the page until stakesShown.
void PhonePads::stakeTaken(int player) {
    if (!isPhonePlayer(player))
        return;
    PadView& v = m_views[static_cast<size_t>(player - 1)];
    v.staked = true;
    publish(player);
}

// Bounded by the list's size; isPhonePlayer also rejects numbers past playerCount. Nothing is
// published here: the stake reaches phones with the next question, which keeps it in High Stakes
// rounds.
void PhonePads::stakesShown(const QList<int>& stakes) {
    const int seconds = m_model.state().secondsToAnswer;
    for (int p = 1; p <= stakes.size(); ++p) {
        if (isPhonePlayer(p))
            m_views[static_cast<size_t>(p - 1)].stake = rounds::quarters(stakes.at(p - 1), seconds);
    }
}

// Sent only to pages that show a question (Open or Answered), and only when the value changed, so
// one tick makes at most one message per phone.
void PhonePads::clockChanged(int seconds) {
    if (!m_playing)
        return;
    for (int p = 1; p <= m_model.state().playerCount; ++p) {
        PadView& v = m_views[static_cast<size_t>(p - 1)];
        const bool asked = v.phase == PadView::Phase::Open || v.phase == PadView::Phase::Answered;
        if (!isPhonePlayer(p) || !asked || v.secondsLeft == seconds)
            continue;
        v.secondsLeft = seconds;
        publish(p);
    }
}

// Each phone is told only when its own paused flag differs, so repeated signals with no change
// send nothing.
void PhonePads::pauseChanged() {
    if (!m_playing)
        return;
    const bool paused = m_model.paused();
    for (int p = 1; p <= m_model.state().playerCount; ++p) {
        PadView& v = m_views[static_cast<size_t>(p - 1)];
        if (!isPhonePlayer(p) || v.paused == paused)
            continue;
        v.paused = paused;
        publish(p);
    }
}

// std::array::at throws std::out_of_range for a player number outside 1..count, including 0, whose
// index wraps to a huge value.
const PadView& PhonePads::view(int player) const {
    return m_views.at(static_cast<size_t>(player - 1));
}

bool PhonePads::isPhonePlayer(int player) const {
    const GameState& state = m_model.state();
    // The range is checked before usesPhone, which is thus never asked about a player number
    // outside 1..playerCount.
    return player >= 1 && player <= state.playerCount && state.usesPhone(player);
}

void PhonePads::pressed(int player, int answer) {
    // Presses during the setup belong to the Controls window.
    if (m_playing && isPhonePlayer(player))
        emit answered(player, answer);
}

void PhonePads::publish(int player) {
    m_server.publish(player, phone::stateMessage(view(player)));
}

void PhonePads::gameStarted() {
    m_playing = true;
    const GameState& state = m_model.state();
    for (int p = 1; p <= state.playerCount; ++p) {
        if (!isPhonePlayer(p))
            continue;
        PadView& v = m_views[static_cast<size_t>(p - 1)];
        // The whole view is reset so that a replay with the same phones starts with no trace of
        // the previous game's answers, stakes or place.
        v = PadView{};
        v.name = state.players(p).name;
        v.paused = m_model.paused();
        v.questions = state.questionCount;
        publish(p);
    }
}

void PhonePads::questionOpened(int number) {
    const GameState& state = m_model.state();
    for (int p = 1; p <= state.playerCount; ++p) {
        if (!isPhonePlayer(p))
            continue;
        PadView& v = m_views[static_cast<size_t>(p - 1)];
        v.phase = PadView::Phase::Open;
        v.question = number;
        v.answers = m_model.answers();
        // The page's countdown starts from the model's clock; later ticks come through
        // clockChanged.
        v.secondsLeft = m_model.clock();
        v.rightAnswer = 0;
        v.answer = 0;
        v.right = false;
        v.points = 0;
        v.score = m_model.score(p);
        // In High Stakes rounds the stake shown by stakesShown applies to this question, so it is
        // kept.
        if (m_model.roundType() != RoundType::HighStakes)
            v.stake = 0;
        publish(p);
    }
}

void PhonePads::answerTaken(int player, int answer) {
    if (!isPhonePlayer(player))
        return;
    PadView& v = m_views[static_cast<size_t>(player - 1)];
    v.phase = PadView::Phase::Answered;
    v.answer = answer;
    publish(player);
}

void PhonePads::revealed(const GameModel::Reveal& reveal) {
    for (int p = 1; p <= reveal.answers.size(); ++p) {
        if (!isPhonePlayer(p))
            continue;
        const auto i = static_cast<qsizetype>(p - 1);
        PadView& v = m_views[static_cast<size_t>(p - 1)];
        v.phase = PadView::Phase::Revealed;
        v.answer = reveal.answers.at(i);
        // An answer of 0 (none given) never counts as right, even if rightSlot were also 0.
        v.right = v.answer != 0 && v.answer == reveal.rightSlot;
        v.rightAnswer = reveal.rightSlot;
        v.points = reveal.points.at(i);
        v.score = reveal.scores.at(i);
        publish(p);
    }
}

// The guard makes a second gameEnded do nothing, so final pages are not sent twice.
void PhonePads::gameEnded() {
    if (!m_playing)
        return;
    m_playing = false;
    const GameState& state = m_model.state();
    QList<QString> names;
    QList<int> scores;
    // Names and scores of every player feed placeLine, so phones rank their player among the whole
    // field.
    for (int p = 1; p <= state.playerCount; ++p) {
        names.append(state.players(p).name);
        scores.append(m_model.score(p));
    }
    for (int p = 1; p <= state.playerCount; ++p) {
        if (!isPhonePlayer(p))
            continue;
        PadView& v = m_views[static_cast<size_t>(p - 1)];
        v.phase = PadView::Phase::Over;
        v.score = m_model.score(p);
        v.place = standings::placeLine(names, scores, p);
        publish(p);
    }
    // The channels stay open: Play again goes on with the same phones. A new setup closes them.
}
