/*
 * Picks a quiz question's three wrong answers from songs that resemble the right one, and deals
 * the right songs without repeats. SongIndex is built once from the tags. It folds genres to
 * numbers, lists song indexes per year, per genre and per year-genre pair, and records whether any
 * such list holds four songs, which is what canServe reports. wrongAnswers fills one shared chosen
 * list in stages: the matching pool first, then years outward from the song's own, then any song,
 * each stage adding only until three are chosen. SongDeck deals from a shrinking list that is
 * refilled when it runs empty.
 */
#include "core/AnswerChoice.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Packs the pair into one hash key, the year in the high 32 bits and the genre number as unsigned
// in the low 32, so 1999 with genre 3 and 1999 with genre 4 get different keys.
qint64 yearAndGenre(int year, int genre) {
    return (qint64(year) << 32) | quint32(genre);
}

// True when some list holds at least four songs: enough for the right song and three others from
// the same list.
bool sharedByFour(const QHash<int, QList<int>>& index) {
    return std::any_of(index.begin(), index.end(),
                       [](const QList<int>& songs) { return songs.size() >= 4; });
}

int randomBelow(int count, const std::function<double()>& random) {
    // Scales a draw 0 <= r < 1 to an index 0..count-1; the min guards against count * r rounding
    // up to count, so count 5 gives at most 4.
    return std::min(count - 1, static_cast<int>(count * random()));
}

} // namespace

SongIndex::SongIndex(const std::vector<SongTags>& tags) {
    // Genres are numbered in order of first appearance after trimming and case folding, so "Rock "
    // and "rock" share one number; an empty genre gets -1 and joins no genre list.
    QHash<QString, int> genreNumbers;
    m_years.reserve(tags.size());
    m_genres.reserve(tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        const SongTags& song = tags[i];
        const int index = static_cast<int>(i);
        m_years.push_back(song.year);
        const QString genre = song.genre.trimmed().toCaseFolded();
        int genreNumber = -1;
        if (!genre.isEmpty()) {
            const auto known = genreNumbers.constFind(genre);
            // An unknown genre takes the table's current size, the next free number: the first
            // genre seen is 0, the second 1.
            genreNumber = known != genreNumbers.cend() ? *known : int(genreNumbers.size());
            if (known == genreNumbers.cend())
                genreNumbers.insert(genre, genreNumber);
        }
        m_genres.push_back(genreNumber);
        // Years of 0 or below count as unknown and join no year list.
        if (song.year > 0)
            m_byYear[song.year].append(index);
        if (genreNumber >= 0)
            m_byGenre[genreNumber].append(index);
        if (song.year > 0 && genreNumber >= 0)
            m_byYearAndGenre[yearAndGenre(song.year, genreNumber)].append(index);
    }
    // The distinct years, sorted ascending, let nearestInYear find a song's year by binary search
    // and walk outward from it.
    for (auto it = m_byYear.cbegin(); it != m_byYear.cend(); ++it)
        m_sortedYears.push_back(static_cast<int16_t>(it.key()));
    std::sort(m_sortedYears.begin(), m_sortedYears.end());
    m_year = sharedByFour(m_byYear);
    m_genre = sharedByFour(m_byGenre);
    m_both = std::any_of(m_byYearAndGenre.begin(), m_byYearAndGenre.end(),
                         [](const QList<int>& songs) { return songs.size() >= 4; });
}

bool SongIndex::canServe(AnswerChoice choice) const {
    switch (choice) {
    case AnswerChoice::Random:
        return true;
    case AnswerChoice::SameYear:
        return m_year;
    case AnswerChoice::SameGenre:
        return m_genre;
    case AnswerChoice::SameYearAndGenre:
        return m_both;
    }
    return false;
}

void SongIndex::pickFrom(const QList<int>& pool, int s, int lastSong, std::vector<int>& chosen,
                         const std::function<double()>& random) const {
    // The pool's candidates in random order until three are chosen: a partial shuffle of a copy
    // of the few that qualify.
    std::vector<int> candidates;
    // Skips the right song, songs past lastSong and songs already chosen, so calls on overlapping
    // pools never add a song twice.
    for (const int song : pool) {
        if (song != s && song <= lastSong &&
            std::find(chosen.begin(), chosen.end(), song) == chosen.end())
            candidates.push_back(song);
    }
    while (chosen.size() < 3 && !candidates.empty()) {
        // The taken candidate is overwritten by the last one and the last popped, removing it in
        // constant time; order does not matter because every pick is random.
        const int k = randomBelow(static_cast<int>(candidates.size()), random);
        chosen.push_back(candidates[static_cast<size_t>(k)]);
        candidates[static_cast<size_t>(k)] = candidates.back();
        candidates.pop_back();
    }
}

void SongIndex::nearestInYear(int s, int lastSong, std::vector<int>& chosen,
                              const std::function<double()>& random) const {
    // Reached only from wrongAnswers with a positive year, which means s lies within m_years.
    const int year = m_years[static_cast<size_t>(s)];
    if (year <= 0 || m_sortedYears.empty())
        return;
    // Its own year first (other genres), then outward, the nearer years first; at equal distance
    // the earlier one.
    pickFrom(m_byYear.value(year), s, lastSong, chosen, random);
    // lower_bound finds the song's own year; below and above then move outward, with above
    // starting past that year since it was just used.
    const auto here = std::lower_bound(m_sortedYears.begin(), m_sortedYears.end(), year);
    auto below = here;
    auto above = here;
    if (above != m_sortedYears.end() && *above == year)
        ++above;
    while (chosen.size() < 3 && (below != m_sortedYears.begin() || above != m_sortedYears.end())) {
        // Ties go below: for 2000 with 1998 and 2002 both two years away, 1998 is tried first.
        const bool takeBelow =
            below != m_sortedYears.begin() &&
            (above == m_sortedYears.end() || year - *(below - 1) <= *above - year);
        const int next = takeBelow ? *--below : *above++;
        pickFrom(m_byYear.value(next), s, lastSong, chosen, random);
    }
}

void SongIndex::anywhere(int s, int lastSong, std::vector<int>& chosen,
                         const std::function<double()>& random) const {
    // Drawn as the plain draw does: any song but the right one and those already chosen.
    while (chosen.size() < 3 && lastSong >= 3) {
        // Draws among 0..lastSong and retries until three distinct songs other than s are found;
        // lastSong >= 3 means at least four songs, enough for three besides s.
        const int song = static_cast<int>((lastSong + 1) * random());
        if (song != s && song <= lastSong &&
            std::find(chosen.begin(), chosen.end(), song) == chosen.end())
            chosen.push_back(song);
    }
}

std::array<int, 3> SongIndex::wrongAnswers(int s, int lastSong, AnswerChoice choice,
                                           const std::function<double()>& random) const {
    std::vector<int> chosen;
    chosen.reserve(3);
    const size_t song = static_cast<size_t>(s);
    // A song past the tags counts as untagged, with year 0 and genre -1, so only the random draw
    // serves it.
    const bool tagged = song < m_years.size();
    const int year = tagged ? m_years[song] : 0;
    const int genre = tagged ? m_genres[song] : -1;
    // Each choice falls through to anywhere when the song lacks the tag it needs; SameGenre has no
    // nearness step, so a genre with fewer than three other songs is completed from all songs.
    if (choice == AnswerChoice::SameYear && year > 0) {
        pickFrom(m_byYear.value(year), s, lastSong, chosen, random);
        nearestInYear(s, lastSong, chosen, random);
    } else if (choice == AnswerChoice::SameGenre && genre >= 0) {
        pickFrom(m_byGenre.value(genre), s, lastSong, chosen, random);
    } else if (choice == AnswerChoice::SameYearAndGenre && year > 0 && genre >= 0) {
        pickFrom(m_byYearAndGenre.value(yearAndGenre(year, genre)), s, lastSong, chosen, random);
        // Once the pair's songs run out, the search widens by year alone, whatever the genre.
        nearestInYear(s, lastSong, chosen, random);
    }
    // Runs after every choice and adds nothing once three are chosen.
    anywhere(s, lastSong, chosen, random);
    return {chosen[0], chosen[1], chosen[2]};
}

// Empties the deck so the next draw starts a new round; rounds restarts at 0 and becomes 1 on that
// draw.
void SongDeck::reset(int songs) {
    m_songs = songs;
    m_unplayed.clear();
    m_rounds = 0;
}

int SongDeck::draw(const std::function<double()>& random) {
    if (m_unplayed.empty()) {
        // A new round: every song again.
        ++m_rounds;
        m_unplayed.resize(static_cast<size_t>(m_songs));
        for (int i = 0; i < m_songs; ++i)
            m_unplayed[static_cast<size_t>(i)] = i;
    }
    // A random song is taken and the last one moved into its slot, so each song is dealt once per
    // round: with songs 0..3 the deck empties after four draws and the fifth draw refills it.
    const size_t k = static_cast<size_t>(randomBelow(static_cast<int>(m_unplayed.size()), random));
    const int song = m_unplayed[k];
    m_unplayed[k] = m_unplayed.back();
    m_unplayed.pop_back();
    return song;
}
