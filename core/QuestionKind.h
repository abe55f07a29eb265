#pragma once

#include "core/SongTags.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <vector>

// What a question asks about the song that plays: the song itself (four song names), its artist
// (four artists) or the year it came out (four years).
enum class QuestionKind { Song, Artist, Year };

namespace question {

inline constexpr std::array<QuestionKind, 3> allKinds{QuestionKind::Song, QuestionKind::Artist,
                                                      QuestionKind::Year};

// The question line's words: "What artist/song?", "Who sings it?", "When was it released?".
QString prompt(QuestionKind kind);
// The kind as the round list names it: "Song", "Artist", "Year".
QString kindName(QuestionKind kind);

// The artist a song is known by: its tag, or else the part of its name before " - ". Empty when
// neither says.
QString artistOf(const SongTags& tags, const QString& name);
// Whether the song can be asked that kind: a song always, an artist or a year only when known.
bool canAsk(QuestionKind kind, const SongTags& tags, const QString& name);

// Four answers: the right one at rightSlot (0 to 3), the others wrong.
template <typename Answer> struct Answers {
    std::array<Answer, 4> answers{};
    int rightSlot = 0;
};

// The songs' artists indexed once, at load, so that a question's three wrong artists are found
// in well under a millisecond: four different artists, from the same genre where it has enough.
class ArtistIndex {
public:
    ArtistIndex() = default;
    ArtistIndex(const std::vector<SongTags>& tags, const QList<QString>& names);

    // Songs whose artist is known.
    int usableSongs() const { return m_usable; }
    bool knows(int song) const {
        return song >= 0 && static_cast<size_t>(song) < m_artistOfSong.size() &&
               m_artistOfSong[static_cast<size_t>(song)] >= 0;
    }
    // At least four different artists: the kind can be asked.
    bool canServe() const { return m_artists.size() >= 4; }
    // The right song's artist and three others; with sameGenre, from the song's genre when it has
    // four artists or more. Only for a song whose artist is known and when canServe().
    Answers<QString> answersFor(int song, bool sameGenre,
                                const std::function<double()>& random) const;

private:
    QList<QString> m_artists;         // each artist once, as first spelt
    std::vector<int> m_artistOfSong;  // index into m_artists, -1 when unknown
    std::vector<int> m_genreOfSong;   // index into m_genreArtists, -1 when none
    QList<QList<int>> m_genreArtists; // the artists of each genre, each once
    int m_usable = 0;
};

// Four different years in order, the song's among them; the wrong ones within ten years of it, no
// two of the four closer than two years, none after `latest` (a year the songs do not go past).
Answers<int> yearAnswers(int year, int latest, const std::function<double()>& random);

} // namespace question
