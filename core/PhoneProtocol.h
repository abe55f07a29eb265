#pragma once

#include "core/Player.h"
#include "core/Teams.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <optional>

// What a phone's answer pad and the quiz say to each other over the live channel. The phone
// sends presses only, {"press":n} with n 1 to 4; the quiz sends the pad's whole view each time it
// changes. Links carry a random token per player and game.
namespace phone {

// The largest message a phone may send; anything longer closes its channel.
inline constexpr qsizetype maximumMessageBytes = 256;

// The answer a phone's message presses (1 to 4), or 0 when it is not exactly a press.
int parsePress(const QByteArray& message);

// A fresh token: 128 random bits as 32 lowercase hexadecimal digits.
QString newToken();
bool isTokenShaped(QStringView text);
// Compares in a time that does not depend on where the texts differ.
bool sameToken(QStringView a, QStringView b);

// A page names itself with a random id it keeps for as long as its tab lives, so that its own
// new channel (after a reload or a lost connection) is told from another phone's: 8 to 64
// letters, digits, "-" or "_".
bool isPadIdShaped(QStringView text);

// The seat's fresh token, for the phone that has just joined with the old one: {"token":"..."}.
QByteArray tokenMessage(const QString& token);
// Why a channel was not given its seat: another phone plays it, or the link was used already.
enum class Refusal { SeatInUse, LinkUsed };
QByteArray refusalMessage(Refusal refusal);

// A guest's wish to join from the lobby's page:
// {"join":{"name":"Anna","picture":"woman","team":2}}, team 0 for any. The name comes cleaned:
// no control characters, spaces collapsed.
struct JoinRequest {
    QString name;
    Gender gender = Gender::Male;
    int team = 0;
};
inline constexpr int maximumNameLength = 20;
// Nothing when the message is not exactly a join, or its name is longer than the page allows.
std::optional<JoinRequest> parseJoin(const QByteArray& message);
// What the joining page offers: {"lobby":{"teams":[{"name":..,"colour":"#rrggbb"}],"seatsLeft":n}}.
QByteArray lobbyMessage(const QList<Team>& teams, int seatsLeft);
// Why a join was refused; the page asks again. Closed: the game is being started.
enum class JoinRefusal { Full, NoName, NameTaken, NoSuchTeam, Closed };
QByteArray joinRefusalMessage(JoinRefusal why);
// The game started: the lobby's page stops waiting.
QByteArray lobbyClosedMessage();
// The quiz master took the guest out of the lobby.
QByteArray removedMessage();

// What a player's pad shows.
struct PadView {
    // Joined: a guest seated in the lobby, waiting for the game to start. Round: a show's round
    // begins (its title card). Stake: High stakes are taken with the buttons.
    enum class Phase { Setup, Waiting, Open, Answered, Revealed, Over, Joined, Round, Stake };
    Phase phase = Phase::Waiting;
    QString name;
    int score = 0;
    // Setup: the buttons confirmed so far (0 to 4). Answered and Revealed: the button pressed.
    int answer = 0;
    // Revealed: whether it was right and what it scored.
    bool right = false;
    int points = 0;
    int question = 0;
    int questions = 0;
    // Open, Answered and Revealed: the question's four answer texts, for reading along.
    std::array<QString, 4> answers;
    // Over: where the player finished, "You finished 3rd of 12."; Round (after the first): where
    // the player stands, "You are 2nd of 5."
    QString place;
    // The quiz master has paused the game: no press counts.
    bool paused = false;
    // Open and Answered: the seconds left to answer.
    int secondsLeft = 0;
    // Revealed: the right answer's button (1 to 4), its text among the answers.
    int rightAnswer = 0;
    // Joined, with teams: the guest's team.
    QString team;
    // Round: "Round 2: Name the artist" and its rule in one line.
    QString title;
    QString rule;
    // Stake: whether this player's stake is taken. In High stakes, from the question on: the
    // points at stake (0 otherwise).
    bool staked = false;
    int stake = 0;
};
QByteArray stateMessage(const PadView& view);

// A phone may send a few messages a second: a burst of a handful, then four a second.
class MessageAllowance {
public:
    static constexpr int burst = 6;
    static constexpr int perSecond = 4;

    // True when a message arriving at this moment (milliseconds of a steady clock) is allowed.
    bool take(qint64 nowMs);

private:
    double m_credit = burst;
    qint64 m_lastMs = -1;
};

} // namespace phone
