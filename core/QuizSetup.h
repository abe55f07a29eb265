#pragma once

#include "core/ButtonDecoding.h"
#include "core/InputDevice.h"
#include "core/QuizSettings.h"

#include <QObject>
#include <QString>

#include <array>

// The setup of a quiz, from the playlist to the last player's fourth button: the settings it
// chooses and the rules of the player setup. Which devices are free, the key sets' clash, the
// limits on the player count, and the capture of each player's four answer inputs. The wizard's
// windows are views of it; nothing here needs a window.
class QuizSetup final : public QObject {
    Q_OBJECT
public:
    explicit QuizSetup(QObject* parent = nullptr);

    // Where the setup stands: the settings step, the players (with their captures), the lobby
    // where phones join by themselves, or the loading of the songs once every player is set up.
    enum class Step { Settings, Players, Lobby, Loading };
    Step step() const { return m_step; }

    // A new setup, starting from the quiz last played: its playlist, length and time to answer are
    // offered again. The players start afresh: player 1 of one, on key set 1, nobody else owning
    // anything.
    void begin(const QuizSettings& last);
    // The keys a key set (1 or 2) answers with, as its option shows them: "Q W E R". Those its
    // player pressed last, in this setup or the quiz last played; before any, the keys suggested
    // for it: Q W E R on the left of the keyboard, U I O P on the right.
    QString keySetKeys(int keySet) const;
    const QuizSettings& settings() const { return m_settings; }

    // The settings step.
    void setPlaylist(const QString& path);
    void setQuestionCount(int questions);
    void setSecondsToAnswer(int seconds);
    bool hasPlaylist() const { return !m_settings.playlistPath.isEmpty(); }
    // The game: a show of these rounds (the quiz length is their sum), or with none the classic
    // game of the length chosen.
    void setRounds(const QList<Round>& rounds);
    // Options remembered between runs: whether the next setup plays a show.
    static bool showChosen();
    static void chooseShow(bool on);
    // Next of the settings step: on to the players.
    bool finishSettings();

    // Back, from wherever the setup stands, with everything entered kept: a capture is given up;
    // a player goes back to the one before, the first player to the settings; the loading goes
    // back to the last player. Going back frees the player count again.
    bool canGoBack() const { return m_step != Step::Settings; }
    bool goBack();
    // Stop a load: straight back to the settings step from the loading (or the players), with
    // everything entered kept, to choose another source.
    bool returnToSettings();
    // Cancel: the setup is given up; nothing of it reaches a game.
    void cancel();

    // Devices. Key sets are always there and phones seat any number of players; a joystick is
    // offered until it is found missing.
    void markJoystickMissing(int joystick);
    bool isPresent(InputDevice device) const;
    // Present, and not taken by a player set up before the current one. The phone is always free.
    bool isFree(InputDevice device) const;

    // The number of players: 1 to maxPlayerCount(), until a player is handed over, and again after
    // going back. A count below the current player makes the last of them current.
    static constexpr int maxPlayers = PlayerArray::count;
    int maxPlayerCount() const;
    bool setPlayerCount(int count);
    int playerCount() const { return m_settings.playerCount; }
    bool playerCountChosen() const { return m_countChosen; }
    bool playerCountLocked() const { return m_countLocked; }

    // Teams, when the quiz is played in teams (Options, Teams): two to four of them, named and
    // coloured, chosen with the player count. Each new player is dealt the next team in turn and
    // may join another. Off, the quiz has no teams.
    void playInTeams(bool on);
    bool inTeams() const { return !m_settings.teams.isEmpty(); }
    int teamCount() const { return static_cast<int>(m_settings.teams.size()); }
    const QList<Team>& teams() const { return m_settings.teams; }
    bool setTeamCount(int count);
    bool setTeamName(int team, const QString& name);
    // The current player's team.
    bool joinTeam(int team);

    // Phones join by themselves: after the players set up here (none, if the count is 0), the
    // setup opens a lobby that guests join from their phones, up to maxPlayers in all. Chosen
    // with the player count; kept while guests are seated.
    bool setPhonesJoin(bool on);
    bool phonesJoin() const { return m_phonesJoin; }
    // Options, remembered between runs: whether the next setup lets phones join by themselves.
    static bool phonesJoinChosen();
    static void choosePhonesJoin(bool on);
    // The fewest players set up here: none when phones join by themselves.
    int minPlayerCount() const { return m_phonesJoin ? 0 : 1; }
    // With phones joining and no player here, the lobby opens at once.
    bool canOpenLobby() const;
    bool openLobby();

    // A guest in the lobby, known by the seat their phone holds until the game starts.
    struct Guest {
        int seat = 0;
        QString name;
        Gender gender = Gender::Male;
        int team = 0;
    };
    static constexpr int firstGuestSeat = 101;
    static constexpr int nameLength = 20;
    const QList<Guest>& guests() const { return m_guests; }
    // Seats the lobby can still fill.
    int seatsLeft() const;
    enum class JoinRefusal { None, Closed, Full, NoName, NameTaken, NoSuchTeam };
    // Whether a guest of this name and team (0: any, with teams dealt to the smallest) can join.
    JoinRefusal whyNotJoin(const QString& name, int team) const;
    // A guest joins: their seat, or 0 when refused.
    int join(const QString& name, Gender gender, int team);
    bool removeGuest(int seat);
    // Start, from the lobby: the guests become players after those set up here, in the order
    // they joined, and the songs are loaded.
    bool canStartFromLobby() const;
    bool startFromLobby();
    // Once the guests are players: the player a guest's seat belongs to; 0 for none.
    int playerOfSeat(int seat) const;

    // The player being set up.
    int currentPlayer() const { return m_current; }
    const Player& current() const { return m_settings.players(m_current); }
    bool isLastPlayer() const { return m_current == m_settings.playerCount; }
    void setName(const QString& name);
    void setGender(Gender gender);
    // Refused while the capture runs or when the device is not free.
    bool chooseDevice(InputDevice device);
    // The chosen device went missing or was taken: the first free one instead.
    void keepDeviceFree();
    // A name (a blank counts) and a free device, while no capture runs.
    bool canHandOver() const;
    // Next: the player is stored and the capture of their four inputs begins.
    bool handOver();

    // The capture of the current player's inputs for answers 1 to 4, in order.
    bool capturing() const { return m_capturing; }
    int capturedCount() const { return m_captured; }
    // A typed character for a key-set player: taken unless this player or the other key-set
    // player already uses it.
    bool takeKey(const QString& character);
    // Why a key cannot be the current player's next answer: "\"q\" is already answer 1" or
    // "\"q\" is already Bo's answer 2"; empty when it can.
    QString whyKeyIsTaken(const QString& character) const;
    // A joystick player's buttons: the lowest one down that is not taken yet.
    bool takeButtons(const ButtonFlags& down);
    // A phone player confirms answers 1 to 4 in turn.
    bool takePhonePress(int answer);
    // The capture is given up: nothing more is stored for this player, whose device is free to
    // choose again, and the player count may change.
    void cancelCapture();
    // Every player is set up.
    bool complete() const { return m_step == Step::Loading; }

signals:
    // Anything a view shows may have changed.
    void changed();
    // Next: the capture of the current player's inputs begins.
    void captureStarted();
    // Input for answer n was taken.
    void inputTaken(int answer, const QString& input);
    // The fourth input is stored.
    void captureFinished();
    // After captureFinished: the next player is current.
    void nextPlayerReady();
    void captureCancelled();
    // The settings, the players or the loading: another step is to be shown.
    void stepChanged();
    void cancelled();
    // A guest left the lobby, removed by the quiz master.
    void guestRemoved(int seat);

private:
    bool take(const QString& input);
    bool keyIsFree(const QString& character) const;
    void moveTo(Step step);
    void makeCurrent(int player);

    std::array<QString, 2> m_keySetKeys;
    QuizSettings m_settings;
    std::array<bool, 3> m_joystickMissing{};
    Step m_step = Step::Settings;
    int m_current = 1;
    // Players up to this one were current once: coming back to them finds what they entered.
    int m_furthest = 0;
    bool m_countChosen = false;
    bool m_countLocked = false;
    bool m_capturing = false;
    int m_captured = 0;
    bool m_phonesJoin = false;
    // The players set up here, before the guests; the count again after going back.
    int m_localCount = 0;
    QList<Guest> m_guests;
    int m_nextGuestSeat = firstGuestSeat;
};
