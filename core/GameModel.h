#pragma once

#include "core/AnswerChoice.h"
#include "core/GameResults.h"
#include "core/GameState.h"
#include "core/Id3v1Tag.h"
#include "core/QuestionKind.h"
#include "core/Show.h"
#include "core/SongDraw.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

class SongPlayer;

// The game: the run of questions with its clock, the watcher that closes a question, the reveal
// delay, the intake of answers, the reveal and scoring, pause, and the game end. It keeps numbers
// as numbers and tells its views what changed. The ticks of its timers are public, so that a game
// can be driven tick by tick; the steps they lead to are its own.
class GameModel final : public QObject {
    Q_OBJECT
public:
    // What a reveal shows, players 1 to playerCount at index 0 upwards.
    struct Reveal {
        int rightSlot = 0;  // 1 to 4
        QList<int> answers; // 0 for no answer
        // What this question added to each score: the seconds left for a right answer in the
        // classic game; in a show, what its round's rule gives (below 0 for a stake lost, never
        // more than the score had).
        QList<int> points;
        QList<int> scores; // totals after it
        // Played in teams: every team's total after it, the highest first.
        QList<teams::Standing> teams;
    };

    GameModel(GameState& state, SongPlayer& player, QObject* parent = nullptr);

    GameState& state() { return m_state; }
    const GameState& state() const { return m_state; }

    // Program start: seeds the random generator and sets the defaults of the game state.
    void loadDefaults();

    // Start!: the quiz the setup chose, with the song list it loaded, the songs' tags, their
    // gains for even loudness and their lengths (each one per song, or none; a gain not known yet
    // is NaN, a length not known 0); opens question 1.
    void startGame(const QuizSettings& settings, const QStringList& paths, const QStringList& names,
                   const std::vector<SongTags>& tags = {}, const std::vector<float>& gainsDb = {},
                   const std::vector<int>& lengthsMs = {});
    // The same with the settings and songs already in the game state; also Play again. With No
    // song twice, songs played in earlier games of the same list stay played until all have.
    void launchGame();

    // Draws the question's song and three wrong answers, sets the right slot and starts the song.
    // False, changing and playing nothing, when the song list cannot give four different answers.
    // While a game runs, the next question's song and start are drawn right after, so that what
    // it will play can be measured meanwhile (nextExcerptDrawn).
    bool playNextSong();
    // Reads the tag of the song now playing; the last tag stays when the file has none.
    void readSongTag();

    // One second of the clock.
    void clockTick();
    // One second of the reveal delay.
    void revealDelayTick();
    // The watcher: closes a question once everybody has answered and moves on at the end of the
    // reveal delay. Each answer and each delay tick calls it; nothing polls.
    void watchQuestion();
    bool clockRunning() const { return m_clockTimer.isActive(); }
    // How long one second of the clock and of the reveal delay lasts; 1000 ms but in tests that
    // play whole games quickly. Points count the clock's seconds, not time, so they stay the same.
    void setTickInterval(int milliseconds);
    bool revealDelayRunning() const { return m_revealDelayTimer.isActive(); }

    // Records the player's answer (1 to 4) and counts it. False when it is not taken: the
    // question is closed, or the player has already answered it. The last answer of a question
    // closes it at once.
    bool submitAnswer(int player, int answer);
    // The player's answer to the running question (1 to 4), 0 for none yet.
    int answerOf(int player) const;
    // The seconds the clock showed when the player answered.
    int secondsLeftOf(int player) const;
    void gameEnd();

    // File, Pause: stops or resumes the clock and the song while a game runs.
    void togglePause();
    // Wizard during a game, after Yes: nothing of this game goes on.
    void abandon();

    // QUIZ Intelligence: how the wrong answers are chosen. A choice the loaded songs cannot
    // serve draws at random.
    void setAnswerChoice(AnswerChoice choice);
    AnswerChoice answerChoice() const { return m_choice; }
    bool canServe(AnswerChoice choice) const { return m_index.canServe(choice); }
    // No song plays twice in a game (until every song has played).
    void setNoSongTwice(bool on);
    // Each song starts somewhere between 10% and 60% of its length, where it leaves the whole time
    // to answer after the start.
    void setStartSomewhere(bool on);
    // The songs' lengths (ms, 0 where not known), one per song of the list.
    void setSongLengths(std::vector<int> lengthsMs) { m_lengths = std::move(lengthsMs); }
    // Options, Even loudness: each song plays with its gain, where known.
    void setEvenLoudness(bool on);
    bool evenLoudness() const { return m_evenLoudness; }
    // Song `song`'s gain, once measured; NaN while not known.
    void setSongGain(int song, float gainDb);
    float songGain(int song) const;
    // The gain of what the next question plays, once measured: the excerpt of that song from that
    // start, as nextExcerptDrawn told. Kept only while that question is still to come.
    void setExcerptGain(const QString& path, double startSeconds, float gainDb);
    // With even loudness, the first question's excerpt is measured on the spot: this returns its
    // gain (dB), or NaN when it could not be measured in the little time Start! may take.
    using ExcerptLeveller =
        std::function<float(const QString& path, double startSeconds, double seconds)>;
    void setExcerptLeveller(ExcerptLeveller leveller) { m_leveller = std::move(leveller); }

    void setVolume(int volume);
    // Stops the sound at once (program exit).
    void shutdownPlayer();

    int clock() const { return m_clock; }
    // The clock shows its last five seconds in red.
    bool clockWarning() const { return m_clockWarning; }
    // Player p's score (1 to 5).
    int score(int p) const;
    // Every team's total so far, the highest first; empty when not played in teams.
    QList<teams::Standing> teamStandings() const;
    const std::array<QString, 4>& answers() const { return m_answers; }
    const Id3v1Tag& tag() const { return m_tag; }
    bool answersOpen() const { return m_answersOpen; }
    // The running question's song was drawn after every song of the list had played.
    bool drawStartedOver() const { return m_drawStartedOver; }
    // From Start! until the game ends or is abandoned.
    bool running() const { return m_running; }
    bool paused() const { return m_paused; }
    bool pauseEnabled() const { return m_pauseEnabled; }
    GameResults results() const;

    // A show: the round (1 up) of the running question, or of the one its title card or stakes
    // lead to; 0 in the classic game.
    int round() const;
    const Show& show() const { return m_show; }
    // What the running question asks, and by which rule it scores (the classic game: the song,
    // the seconds left).
    QuestionKind questionKind() const;
    RoundType roundType() const;
    // "3 ~ Who sings it?"
    QString questionLine() const;
    // Songs of the list that each kind can ask about; a kind needs four different answers.
    int songsFor(QuestionKind kind) const;
    bool canAsk(QuestionKind kind) const;
    // Each player's score in a round so far (player 1 up, round 1 up).
    int roundScore(int player, int round) const;

    // Before a round's first question its title card stands for titleCardTicks seconds, or until
    // the quiz master goes on.
    static constexpr int titleCardTicks = 5;
    bool titleCardShown() const { return m_prelude == Prelude::TitleCard; }
    void continueShow();
    // High stakes: before each question's song the players have stakeTicks seconds to stake 1 to
    // 4 quarters of the time to answer with their answer buttons. Secret until all have staked or
    // the time is up; nothing staked is one quarter.
    static constexpr int stakeTicks = 5;
    bool staking() const { return m_prelude == Prelude::Stakes; }
    bool submitStake(int player, int quarters);
    // The player's stake in quarters (0 while none is known).
    int stakeOf(int player) const;
    // One second of a title card or of the stakes; they count down unless paused.
    void preludeTick();
    bool preludeRunning() const { return m_preludeTimer.isActive(); }

signals:
    // A game began: players, names and genders are in the state; every score is 0.
    void gameStarted();
    // A new song list came with its tags: what the intelligence can serve may have changed.
    void songsIndexed();
    // A question is open: its number is state().questionNumber, its answers are answers().
    void questionOpened(int number);
    void clockChanged(int seconds, bool warning);
    // A player's answer was taken; it stays secret until the reveal.
    void answerTaken(int player, int answer);
    // The answers of the closed question become visible (players 1 to playerCount).
    void answersShown(const QList<int>& answers);
    // The right answer and the points: the reveal is complete.
    void revealed(const GameModel::Reveal& reveal);
    void revealCleared();
    void pauseChanged();
    // Even loudness was switched.
    void evenLoudnessChanged(bool on);
    // With even loudness, the next question will play `seconds` of this song from `startSeconds`.
    void nextExcerptDrawn(const QString& path, double startSeconds, double seconds);
    // The next question could not be opened; the game ends right after.
    void questionFailed(const QString& message);
    void gameEnded(const GameResults& results);
    // The quiz master left the game for a new setup.
    void gameAbandoned();
    // A show's round begins: its title card shows until titleCardClosed.
    void roundAnnounced(int round);
    void titleCardClosed();
    // High stakes: the players stake now; each stake taken stays secret until stakesShown.
    void stakesOpened();
    void stakeTaken(int player);
    void stakesShown(const QList<int>& stakes);

private:
    // A question drawn ahead of its time.
    struct PlannedQuestion {
        SongDraw draw;
        bool startedOver = false;
        double startSeconds = 0;
        float gainDb = std::numeric_limits<float>::quiet_NaN();
        // The deck before it was drawn, to put its song back when it is not played.
        std::optional<SongDeck> deckBefore;
        // The list it was drawn from.
        QStringList songs;
        QStringList names;
        // What it asks, its four answers and the right one's slot (1 to 4).
        QuestionKind kind = QuestionKind::Song;
        std::array<QString, 4> texts;
        int slot = 0;
    };
    // The question of that number asks this kind (the classic game: the song); a kind the songs
    // cannot serve asks for the song instead.
    QuestionKind kindOf(int question) const;
    bool planQuestion(PlannedQuestion& plan, int question);
    // The cycle's own steps. The clock shows the full time to answer; the question number goes
    // up by one and the clock starts again; the next question opens (the last reveal cleared,
    // the next song drawn and played); the song stops when the clock runs out; the reveal.
    void showFullClock();
    void restartClock();
    void advanceQuestion();
    void openNextQuestion();
    void stopSong();
    void revealAnswers();
    void awardPoints();
    void clearReveal();
    bool planAskedSong(PlannedQuestion& plan, QuestionKind kind);
    // Before a question: its round's title card, then in High stakes the stakes. True when one
    // starts; the question opens when it ends.
    bool startPrelude(int question);
    void endPrelude();
    void openFirstQuestion();
    void dropPlannedQuestion();
    void planNextQuestion();
    bool openNextSong();
    void reveal();
    void resetAnswers();
    void setClock(int seconds, bool warning);
    void setPause(bool enabled, bool paused);

    GameState& m_state;
    SongPlayer& m_player;
    QTimer m_clockTimer;
    QTimer m_revealDelayTimer;
    QTimer m_preludeTimer;
    int m_clock = 0;
    bool m_clockWarning = false;
    std::array<int, PlayerArray::count> m_scores{};
    std::array<int, PlayerArray::count> m_rightAnswers{};
    std::array<int, PlayerArray::count> m_answersGiven{};
    std::array<int, PlayerArray::count> m_secondsTaken{};
    std::array<int, PlayerArray::count> m_playerAnswers{};
    std::array<int, PlayerArray::count> m_secondsLeft{};
    std::array<QString, 4> m_answers;
    Id3v1Tag m_tag;
    bool m_answersOpen = false;
    bool m_revealed = false;
    bool m_running = false;
    bool m_paused = false;
    bool m_pauseEnabled = false;
    QString m_failure;
    SongIndex m_index;
    SongDeck m_deck;
    QStringList m_deckList; // the songs the deck holds
    bool m_drawStartedOver = false;
    AnswerChoice m_choice = AnswerChoice::Random;
    bool m_noSongTwice = false;
    bool m_startSomewhere = false;
    bool m_evenLoudness = false;
    std::vector<float> m_gains;
    std::vector<int> m_lengths;
    std::optional<PlannedQuestion> m_next;
    // The number of the question whose song is being drawn.
    int m_openingQuestion = 0;
    ExcerptLeveller m_leveller;

    // The show.
    enum class Prelude { None, TitleCard, Stakes };
    Show m_show;
    Prelude m_prelude = Prelude::None;
    int m_preludeTicks = 0;
    // The question the prelude leads to; the questions whose card and stakes have been.
    int m_preludeQuestion = 0;
    int m_cardShownFor = 0;
    int m_stakesTakenFor = 0;
    std::array<int, PlayerArray::count> m_stakes{};
    int m_stakeCount = 0;
    // Among the running question's right answers, each one's place in the order they came.
    std::array<int, PlayerArray::count> m_arrival{};
    int m_rightArrivals = 0;
    std::vector<std::array<int, PlayerArray::count>> m_roundScores;
    question::ArtistIndex m_artists;
    std::vector<int> m_yearSongs;
    std::vector<int> m_artistSongs;
    int m_latestYear = 0;
    std::vector<int16_t> m_years;
    // With No song twice, the songs artist and year questions have asked about this evening.
    SongDeck m_artistDeck;
    SongDeck m_yearDeck;
};
