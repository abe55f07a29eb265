/*
 * Runs the quiz setup as a state machine over Settings, Players, Lobby and Loading, editing a
 * working copy of QuizSettings that begin seeds from the last quiz. In the Players step each
 * player is made current, gets a free device, and handOver locks the count and starts a capture
 * that take fills one answer at a time. The fourth input moves on to the next player, to the lobby
 * or to loading. Phone guests wait in m_guests under their own seat numbers until startFromLobby
 * appends them as phone players after the local ones. Every state change emits changed, and moveTo
 * also emits stepChanged.
 */
#include "core/QuizSetup.h"

#include <QSettings>
#include <QStringList>

#include <algorithm>

QuizSetup::QuizSetup(QObject* parent) : QObject(parent) {}

namespace {

// "Q W E R" for a key-set player whose four keys are known; empty otherwise.
QString keysOf(const Player& player) {
    QStringList keys;
    for (int answer = 1; answer <= 4; ++answer) {
        // Stops at the first blank button, so a player captured only partway yields an empty
        // string and the earlier suggestion is kept.
        if (player.button(answer).isEmpty())
            return QString();
        keys.append(player.button(answer).toUpper());
    }
    return keys.join(QLatin1Char(' '));
}

} // namespace

QString QuizSetup::keySetKeys(int keySet) const {
    if (keySet < 1 || keySet > 2)
        return QString();
    return m_keySetKeys[static_cast<size_t>(keySet - 1)];
}

void QuizSetup::begin(const QuizSettings& last) {
    // The suggestions are reset first, then overwritten by each key-set player of the last quiz
    // who had all four keys; if two players used the same set, the later one's keys win.
    m_keySetKeys = {QStringLiteral("Q W E R"), QStringLiteral("U I O P")};
    for (int p = 1; p <= std::min(last.playerCount, PlayerArray::count); ++p) {
        const Player& player = last.players(p);
        if (const int set = keySetNumber(player.device); set != 0 && !keysOf(player).isEmpty())
            m_keySetKeys[static_cast<size_t>(set - 1)] = keysOf(player);
    }
    m_settings = last;
    // Only player 1 is active; the other players' data stays in the array, and makeCurrent clears
    // the name and team of each one reached for the first time, since m_furthest is reset to 1.
    m_settings.playerCount = 1;
    m_step = Step::Settings;
    m_current = 1;
    m_furthest = 1;
    m_countChosen = m_countLocked = m_capturing = false;
    m_captured = 0;
    m_phonesJoin = false;
    m_localCount = 0;
    m_guests.clear();
    m_nextGuestSeat = firstGuestSeat;
    // Each player's picture follows their own choice: every one starts at the default.
    for (int p = 2; p <= PlayerArray::count; ++p) {
        m_settings.players(p).device = InputDevice::None;
        m_settings.players(p).gender = Gender::Male;
    }
    Player& first = m_settings.players(1);
    first.name.clear();
    first.gender = Gender::Male;
    first.device = InputDevice::KeySet1;
    // inTeams reads the teams carried over from the last quiz, so a team quiz starts player 1 in
    // team 1.
    first.team = inTeams() ? 1 : 0;
    emit changed();
}

void QuizSetup::playInTeams(bool on) {
    if (on == inTeams())
        return;
    // Turning teams on offers the fewest teams, then every seat and guest is dealt a team again by
    // position, guests counted from 1.
    m_settings.teams = on ? teams::offeredTeams(teams::fewest) : QList<Team>{};
    for (int p = 1; p <= PlayerArray::count; ++p)
        m_settings.players(p).team = teams::dealtTo(p, teamCount());
    for (qsizetype g = 0; g < m_guests.size(); ++g)
        m_guests[g].team = teams::dealtTo(static_cast<int>(g) + 1, teamCount());
    emit changed();
}

bool QuizSetup::setTeamCount(int count) {
    // The count is frozen once a handover has locked it or while a capture runs.
    if (!inTeams() || m_countLocked || m_capturing || count < teams::fewest || count > teams::most)
        return false;
    // The current teams are passed to offeredTeams; afterwards only members of teams beyond the
    // new count are dealt again, and everyone else keeps their team.
    m_settings.teams = teams::offeredTeams(count, m_settings.teams);
    for (int p = 1; p <= PlayerArray::count; ++p) {
        Player& player = m_settings.players(p);
        if (player.team > count)
            player.team = teams::dealtTo(p, count);
    }
    for (qsizetype g = 0; g < m_guests.size(); ++g) {
        if (m_guests[g].team > count)
            m_guests[g].team = teams::dealtTo(static_cast<int>(g) + 1, count);
    }
    emit changed();
    return true;
}

bool QuizSetup::setTeamName(int team, const QString& name) {
    if (team < 1 || team > teamCount() || m_capturing)
        return false;
    // A blank name would leave a team nobody can point at: the offered one stands in.
    m_settings.teams[team - 1].name =
        name.trimmed().isEmpty() ? teams::offeredTeam(team).name : name.trimmed();
    emit changed();
    return true;
}

bool QuizSetup::joinTeam(int team) {
    if (team < 1 || team > teamCount() || m_capturing)
        return false;
    // Only the player being set up is moved; guests keep the team they joined with.
    m_settings.players(m_current).team = team;
    emit changed();
    return true;
}

void QuizSetup::setPlaylist(const QString& path) {
    m_settings.playlistPath = path;
    emit changed();
}

void QuizSetup::setRounds(const QList<Round>& rounds) {
    m_settings.rounds = rounds;
    // An empty list leaves questionCount untouched, so the classic game keeps the length chosen
    // for it.
    if (!rounds.isEmpty())
        m_settings.questionCount = Show(rounds).questionCount();
    emit changed();
}

bool QuizSetup::showChosen() {
    return QSettings().value(QStringLiteral("show/chosen"), false).toBool();
}

void QuizSetup::chooseShow(bool on) {
    QSettings().setValue(QStringLiteral("show/chosen"), on);
}

bool QuizSetup::finishSettings() {
    // A non-empty playlist path is required before the players step.
    if (m_step != Step::Settings || !hasPlaylist())
        return false;
    moveTo(Step::Players);
    return true;
}

void QuizSetup::moveTo(Step step) {
    m_step = step;
    emit changed();
    emit stepChanged();
}

bool QuizSetup::goBack() {
    switch (m_step) {
    case Step::Settings:
        return false;
    case Step::Loading:
        if (m_phonesJoin) {
            // Loading after a lobby: the count drops back to the local players, discarding the
            // guests appended by startFromLobby, while m_guests still holds them for the lobby.
            m_settings.playerCount = m_localCount;
            moveTo(Step::Lobby);
            return true;
        }
        m_countLocked = false;
        moveTo(Step::Players);
        return true;
    case Step::Lobby:
        // In the lobby playerCount already equals m_localCount; the count is unlocked and
        // m_current stays on the last local player.
        m_settings.playerCount = m_localCount;
        m_countLocked = false;
        moveTo(Step::Players);
        return true;
    case Step::Players:
        break;
    }
    // In the Players step a running capture is given up first, so a second goBack is needed to
    // move to an earlier player.
    if (m_capturing) {
        cancelCapture();
        return true;
    }
    m_countLocked = false;
    if (m_current == 1) {
        moveTo(Step::Settings);
        return true;
    }
    // The earlier player is not fresh, so they keep their entries if their device is still free
    // among the players before them; for example, going back from 3 to 2 checks only player 1's
    // device.
    makeCurrent(m_current - 1);
    emit changed();
    return true;
}

bool QuizSetup::returnToSettings() {
    if (m_step == Step::Settings || m_capturing)
        return false;
    // The guests are players only once the loading has begun: they are guests again.
    if (m_step == Step::Loading && m_phonesJoin)
        m_settings.playerCount = m_localCount;
    m_countLocked = false;
    moveTo(Step::Settings);
    return true;
}

void QuizSetup::cancel() {
    // Quietly: the windows go with the setup, none of them is to come back for a player.
    m_capturing = false;
    m_captured = 0;
    emit cancelled();
}

void QuizSetup::makeCurrent(int player) {
    m_current = player;
    Player& now = m_settings.players(player);
    now.number = player;
    // A player beyond m_furthest has never been current, so their name is cleared and a team
    // dealt.
    const bool fresh = player > m_furthest;
    m_furthest = std::max(m_furthest, player);
    // A player met before keeps what they entered, as long as their device is free.
    if (!fresh && isFree(now.device))
        return;
    if (fresh) {
        now.name.clear();
        now.team = teams::dealtTo(player, teamCount());
    }
    // The first free device in allInputDevices order is taken; for example, with player 1 on
    // KeySet1, a fresh player 2 skips KeySet1.
    for (const InputDevice device : allInputDevices) {
        if (isFree(device)) {
            now.device = device;
            break;
        }
    }
}

void QuizSetup::setQuestionCount(int questions) {
    m_settings.questionCount = questions;
}

void QuizSetup::setSecondsToAnswer(int seconds) {
    m_settings.secondsToAnswer = seconds;
}

void QuizSetup::markJoystickMissing(int joystick) {
    // A repeated report for the same joystick returns early and emits nothing.
    if (joystick < 1 || joystick > 3 || m_joystickMissing[static_cast<size_t>(joystick - 1)])
        return;
    m_joystickMissing[static_cast<size_t>(joystick - 1)] = true;
    emit changed();
}

bool QuizSetup::isPresent(InputDevice device) const {
    // A device with joystick number 0 is not a joystick and counts as present.
    const int j = joystickNumber(device);
    return j == 0 || !m_joystickMissing[static_cast<size_t>(j - 1)];
}

bool QuizSetup::isFree(InputDevice device) const {
    if (device == InputDevice::None)
        return false;
    if (device == InputDevice::Phone)
        return true;
    if (!isPresent(device))
        return false;
    // Only players before the current one count, so devices left on later, not-yet-revisited
    // players never block a choice.
    for (int p = 1; p < m_current; ++p) {
        if (m_settings.players(p).device == device)
            return false;
    }
    return true;
}

int QuizSetup::maxPlayerCount() const {
    // One player per key set and joystick, and any number on their phones; guests in the lobby
    // hold their seats.
    return maxPlayers - static_cast<int>(m_guests.size());
}

bool QuizSetup::setPlayerCount(int count) {
    // The lower bound is 0 when phones join, letting the lobby hold every player.
    if (m_countLocked || m_capturing || count < minPlayerCount() || count > maxPlayerCount())
        return false;
    m_settings.playerCount = count;
    m_countChosen = true;
    // A count of 0 leaves the current player alone; otherwise a count below the current player
    // moves to the last counted one.
    if (count >= 1 && m_current > count)
        makeCurrent(count);
    emit changed();
    return true;
}

bool QuizSetup::phonesJoinChosen() {
    return QSettings().value(QStringLiteral("phonesJoin"), false).toBool();
}

void QuizSetup::choosePhonesJoin(bool on) {
    QSettings().setValue(QStringLiteral("phonesJoin"), on);
}

bool QuizSetup::setPhonesJoin(bool on) {
    if (on == m_phonesJoin)
        return true;
    // Guests seated in the lobby keep it.
    if (m_countLocked || m_capturing || m_step == Step::Lobby || m_step == Step::Loading ||
        (!on && !m_guests.isEmpty()))
        return false;
    m_phonesJoin = on;
    // Nobody here is no game without the lobby.
    if (!on && m_settings.playerCount == 0)
        m_settings.playerCount = 1;
    emit changed();
    return true;
}

bool QuizSetup::canOpenLobby() const {
    // The lobby opens directly from the Players step only when the count was chosen as 0.
    return m_step == Step::Players && m_phonesJoin && m_countChosen && !m_capturing &&
           m_settings.playerCount == 0;
}

bool QuizSetup::openLobby() {
    if (!canOpenLobby())
        return false;
    m_localCount = 0;
    moveTo(Step::Lobby);
    return true;
}

int QuizSetup::seatsLeft() const {
    // During loading the guests are already inside playerCount, so the local count is used instead
    // to avoid counting them twice.
    const int here = m_step == Step::Loading ? m_localCount : m_settings.playerCount;
    return std::max(0, maxPlayers - here - static_cast<int>(m_guests.size()));
}

namespace {

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QuizSetup::JoinRefusal QuizSetup::whyNotJoin(const QString& name, int team) const {
    // Guests may join while local players are still being set up, not only in the lobby.
    if (!m_phonesJoin || (m_step != Step::Players && m_step != Step::Lobby))
        return JoinRefusal::Closed;
    if (seatsLeft() == 0)
        return JoinRefusal::Full;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return JoinRefusal::NoName;
    // Names are compared trimmed and case-insensitively, so "bo" is refused when "Bo " is a
    // player.
    for (int p = 1; p <= m_settings.playerCount; ++p) {
        if (sameName(m_settings.players(p).name.trimmed(), trimmed))
            return JoinRefusal::NameTaken;
    }
    for (const Guest& guest : m_guests) {
        if (sameName(guest.name, trimmed))
            return JoinRefusal::NameTaken;
    }
    // Team 0 means any team; outside team play the team argument is ignored.
    if (inTeams() && (team < 0 || team > teamCount()))
        return JoinRefusal::NoSuchTeam;
    return JoinRefusal::None;
}

int QuizSetup::join(const QString& name, Gender gender, int team) {
    if (whyNotJoin(name, team) != JoinRefusal::None)
        return 0;
    Guest guest;
    // Seats count up from firstGuestSeat and a removed guest's seat is not handed out again in
    // this setup.
    guest.seat = m_nextGuestSeat++;
    guest.name = name.trimmed().left(nameLength);
    guest.gender = gender;
    if (inTeams()) {
        // Left to the quiz: the smallest team, the first of equals.
        if (team == 0) {
            // Members are counted per team over players and guests; for example, counts {2, 1, 1}
            // give min_element the second entry, so team 2.
            std::vector<int> members(static_cast<size_t>(teamCount()), 0);
            for (int p = 1; p <= m_settings.playerCount; ++p) {
                if (const int t = m_settings.players(p).team; t >= 1 && t <= teamCount())
                    ++members[static_cast<size_t>(t - 1)];
            }
            for (const Guest& other : m_guests)
                ++members[static_cast<size_t>(other.team - 1)];
            team = static_cast<int>(std::min_element(members.begin(), members.end()) -
                                    members.begin()) +
                   1;
        }
        guest.team = team;
    }
    m_guests.append(guest);
    emit changed();
    return guest.seat;
}

bool QuizSetup::removeGuest(int seat) {
    if (m_step != Step::Players && m_step != Step::Lobby)
        return false;
    const auto guest = std::find_if(m_guests.begin(), m_guests.end(),
                                    [seat](const Guest& g) { return g.seat == seat; });
    if (guest == m_guests.end())
        return false;
    m_guests.erase(guest);
    // guestRemoved is emitted before changed.
    emit guestRemoved(seat);
    emit changed();
    return true;
}

bool QuizSetup::canStartFromLobby() const {
    // At least one local player or guest is needed to start.
    return m_step == Step::Lobby && m_localCount + m_guests.size() >= 1;
}

bool QuizSetup::startFromLobby() {
    if (!canStartFromLobby())
        return false;
    // Guests are numbered after the local players: with two local players, the guests become
    // players 3, 4 and so on.
    int number = m_localCount;
    for (const Guest& guest : m_guests) {
        Player& player = m_settings.players(++number);
        player.name = guest.name;
        player.number = number;
        player.gender = guest.gender;
        player.device = InputDevice::Phone;
        // A joined phone's buttons are known: answer n is button n.
        for (int answer = 1; answer <= 4; ++answer)
            player.button(answer) = QString::number(answer);
        player.team = guest.team;
    }
    m_settings.playerCount = number;
    moveTo(Step::Loading);
    return true;
}

int QuizSetup::playerOfSeat(int seat) const {
    // Seats map to players only after startFromLobby; the player is the guest's index in m_guests
    // plus m_localCount plus 1.
    if (m_step != Step::Loading)
        return 0;
    for (qsizetype g = 0; g < m_guests.size(); ++g) {
        if (m_guests.at(g).seat == seat)
            return m_localCount + static_cast<int>(g) + 1;
    }
    return 0;
}

void QuizSetup::setName(const QString& name) {
    m_settings.players(m_current).name = name;
    emit changed();
}

void QuizSetup::setGender(Gender gender) {
    m_settings.players(m_current).gender = gender;
    emit changed();
}

bool QuizSetup::chooseDevice(InputDevice device) {
    if (m_capturing || !isFree(device))
        return false;
    m_settings.players(m_current).device = device;
    emit changed();
    return true;
}

void QuizSetup::keepDeviceFree() {
    // Nothing happens during a capture or when the current device is still free; otherwise the
    // first free device in list order is chosen.
    if (m_capturing || isFree(current().device))
        return;
    for (const InputDevice device : allInputDevices) {
        if (isFree(device)) {
            chooseDevice(device);
            return;
        }
    }
}

bool QuizSetup::canHandOver() const {
    // Also requires the current player to be within the chosen count, which setPlayerCount keeps
    // true by moving m_current down.
    return m_step != Step::Loading && m_step != Step::Lobby && m_countChosen && !m_capturing &&
           m_current <= m_settings.playerCount && !current().name.isEmpty() &&
           isFree(current().device);
}

bool QuizSetup::handOver() {
    if (!canHandOver())
        return false;
    m_settings.players(m_current).number = m_current;
    // The lock stays on through the following players until goBack, returnToSettings or
    // cancelCapture clears it.
    m_countLocked = true;
    m_capturing = true;
    m_captured = 0;
    emit changed();
    emit captureStarted();
    return true;
}

bool QuizSetup::keyIsFree(const QString& character) const {
    return whyKeyIsTaken(character).isEmpty();
}

QString QuizSetup::whyKeyIsTaken(const QString& character) const {
    const Player& player = current();
    const QString key = QStringLiteral("\"%1\"").arg(character);
    // Answers captured so far for this player are checked first, giving the "already answer n"
    // message.
    for (int lower = 1; lower <= m_captured; ++lower) {
        if (player.button(lower) == character)
            return QStringLiteral("%1 is already answer %2").arg(key).arg(lower);
    }
    // The two key sets share one keyboard: a key means one answer of one player.
    for (int p = 1; p < m_current; ++p) {
        const Player& other = m_settings.players(p);
        // Only key-set players are compared, since the two key sets share one keyboard; players on
        // other devices never clash with a typed key.
        const int answer =
            keySetNumber(other.device) != 0 ? answerForCharacter(other, character) : 0;
        if (answer != 0)
            return QStringLiteral("%1 is already %2's answer %3").arg(key, other.name).arg(answer);
    }
    return QString();
}

bool QuizSetup::takeKey(const QString& character) {
    if (!m_capturing || keySetNumber(current().device) == 0 || !keyIsFree(character))
        return false;
    return take(character);
}

bool QuizSetup::takeButtons(const ButtonFlags& down) {
    if (!m_capturing || joystickNumber(current().device) == 0)
        return false;
    // Buttons already captured for answers 1 to 3 are passed in, so the same button is not taken
    // twice; unused slots stay noButton.
    std::array<int, 3> taken{noButton, noButton, noButton};
    for (int n = 1; n <= m_captured && n <= 3; ++n)
        taken[static_cast<size_t>(n - 1)] = current().button(n).toInt();
    const int button = lowestButtonDown(down, taken[0], taken[1], taken[2]);
    if (button == noButton)
        return false;
    return take(QString::number(button));
}

bool QuizSetup::takePhonePress(int answer) {
    // Phone answers must come in order: answer 2 is accepted only after answer 1.
    if (!m_capturing || current().device != InputDevice::Phone || answer != m_captured + 1)
        return false;
    return take(QString::number(answer));
}

bool QuizSetup::take(const QString& input) {
    // Each call stores the next answer, so answers 1 to 4 are filled strictly in sequence.
    const int answer = m_captured + 1;
    m_settings.players(m_current).button(answer) = input;
    m_captured = answer;
    emit inputTaken(answer, input);
    if (answer < 4)
        return true;
    m_capturing = false;
    // A finished key-set capture becomes that set's suggested keys for its option and later
    // setups.
    if (const int set = keySetNumber(current().device); set != 0)
        m_keySetKeys[static_cast<size_t>(set - 1)] = keysOf(current());
    emit captureFinished();
    // After the last local player, phone joining leads to the lobby with m_localCount recording
    // the local players; otherwise every player is set up and loading starts.
    if (isLastPlayer() && m_phonesJoin) {
        m_localCount = m_current;
        moveTo(Step::Lobby);
        return true;
    }
    if (isLastPlayer()) {
        moveTo(Step::Loading);
        return true;
    }
    // A new player starts on the first free device, with a gender of their own.
    makeCurrent(m_current + 1);
    emit changed();
    emit nextPlayerReady();
    return true;
}

void QuizSetup::cancelCapture() {
    if (!m_capturing)
        return;
    m_capturing = false;
    // Buttons already stored stay in the player, but resetting m_captured makes the next capture
    // overwrite them from answer 1.
    m_captured = 0;
    m_countLocked = false;
    emit changed();
    emit captureCancelled();
}
