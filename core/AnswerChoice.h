#pragma once

#include "core/SongTags.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// How the three wrong answers of a question are chosen ("QUIZ Intelligence").
enum class AnswerChoice { Random, SameYear, SameGenre, SameYearAndGenre };

// The songs of a playlist indexed by year and genre once, at load, so that a question's wrong
// answers are found among the songs like the right one in well under a millisecond.
class SongIndex {
public:
    SongIndex() = default;
    explicit SongIndex(const std::vector<SongTags>& tags);

    // A choice can be served when some year (genre; both) is shared by four or more songs.
    bool canServe(AnswerChoice choice) const;

    // Three different wrong songs for the right song s, none of them s, out of 0..lastSong:
    // first the songs that share its year (genre; both); when there are fewer than three, the
    // rest from the songs nearest in year (for the genre, from all songs). random gives
    // 0 <= r < 1.
    std::array<int, 3> wrongAnswers(int s, int lastSong, AnswerChoice choice,
                                    const std::function<double()>& random) const;

private:
    void pickFrom(const QList<int>& pool, int s, int lastSong, std::vector<int>& chosen,
                  const std::function<double()>& random) const;
    void nearestInYear(int s, int lastSong, std::vector<int>& chosen,
                       const std::function<double()>& random) const;
    void anywhere(int s, int lastSong, std::vector<int>& chosen,
                  const std::function<double()>& random) const;

    std::vector<int16_t> m_years;
    std::vector<int> m_genres; // index into the genre table, -1 for none
    QHash<int, QList<int>> m_byYear;
    QHash<int, QList<int>> m_byGenre;
    QHash<qint64, QList<int>> m_byYearAndGenre;
    std::vector<int16_t> m_sortedYears; // the distinct years, ascending
    bool m_year = false;
    bool m_genre = false;
    bool m_both = false;
};

// The right songs of a game when no song may play twice: each comes from the songs not yet
// played; once every song has played, the round starts over.
class SongDeck {
public:
    void reset(int songs);
    int draw(const std::function<double()>& random);
    int remaining() const { return static_cast<int>(m_unplayed.size()); }
    // How many times every song was put back in: 1 in the first round.
    int rounds() const { return m_rounds; }

private:
    std::vector<int> m_unplayed;
    int m_songs = 0;
    int m_rounds = 0;
};
