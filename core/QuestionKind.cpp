/*
 * Builds the wording and the four answers of quiz questions about a song: its name, its artist or
 * its release year. artistOf takes the artist tag, or else the part of the song's name before " -
 * ", and canAsk uses it to decide whether an artist question is possible. ArtistIndex is built
 * once from every song's tags and names, mapping songs to case-folded artists and genres, and
 * answersFor then draws three other artists from it. yearAnswers draws three wrong years the same
 * way, and both turn the random doubles into indexes through pick.
 */
#include "core/QuestionKind.h"

#include <QSet>

#include <algorithm>
#include <cstdlib>

namespace question {

QString prompt(QuestionKind kind) {
    switch (kind) {
    case QuestionKind::Song:
        break;
    case QuestionKind::Artist:
        return QStringLiteral("Who sings it?");
    case QuestionKind::Year:
        return QStringLiteral("When was it released?");
    }
    return QStringLiteral("What artist/song?");
}

QString kindName(QuestionKind kind) {
    switch (kind) {
    case QuestionKind::Song:
        break;
    case QuestionKind::Artist:
        return QStringLiteral("Artist");
    case QuestionKind::Year:
        return QStringLiteral("Year");
    }
    return QStringLiteral("Song");
}

QString artistOf(const SongTags& tags, const QString& name) {
    const QString tagged = tags.artist.simplified();
    if (!tagged.isEmpty())
        return tagged;
    // dash > 0 means a name that begins with " - " gives no artist; "ABBA - Waterloo" gives
    // "ABBA".
    const qsizetype dash = name.indexOf(QLatin1String(" - "));
    return dash > 0 ? name.left(dash).simplified() : QString();
}

bool canAsk(QuestionKind kind, const SongTags& tags, const QString& name) {
    switch (kind) {
    case QuestionKind::Song:
        return true;
    case QuestionKind::Artist:
        return !artistOf(tags, name).isEmpty();
    case QuestionKind::Year:
        return tags.year > 0;
    }
    return false;
}

namespace {

int pick(int count, const std::function<double()>& random) {
    return std::min(count - 1, static_cast<int>(random() * count));
}

} // namespace

ArtistIndex::ArtistIndex(const std::vector<SongTags>& tags, const QList<QString>& names) {
    QHash<QString, int> artistByKey;
    QHash<QString, int> genreByKey;
    std::vector<QSet<int>> seenInGenre;
    const size_t songs = tags.size();
    m_artistOfSong.assign(songs, -1);
    m_genreOfSong.assign(songs, -1);
    for (size_t s = 0; s < songs; ++s) {
        // names may be shorter than tags; a song past its end has an empty name, so only its tag
        // can give an artist.
        const QString name = static_cast<qsizetype>(s) < names.size()
                                 ? names.at(static_cast<qsizetype>(s))
                                 : QString();
        const QString artist = artistOf(tags[s], name);
        if (artist.isEmpty())
            continue;
        ++m_usable;
        // "ABBA" and "Abba" are one artist: an answer must not stand twice.
        const QString key = artist.toCaseFolded();
        auto found = artistByKey.constFind(key);
        if (found == artistByKey.cend()) {
            found = artistByKey.insert(key, static_cast<int>(m_artists.size()));
            m_artists.append(artist);
        }
        m_artistOfSong[s] = *found;
        // A genre is recorded only for songs with a known artist, case-folded so "Rock" and "rock"
        // share one list.
        const QString genre = tags[s].genre.simplified().toCaseFolded();
        if (genre.isEmpty())
            continue;
        auto g = genreByKey.constFind(genre);
        if (g == genreByKey.cend()) {
            g = genreByKey.insert(genre, static_cast<int>(m_genreArtists.size()));
            m_genreArtists.append(QList<int>());
            seenInGenre.emplace_back();
        }
        m_genreOfSong[s] = *g;
        // seenInGenre keeps each genre's artist list free of repeats, so a pool of four entries
        // really holds four different artists for answersFor.
        if (!seenInGenre[static_cast<size_t>(*g)].contains(*found)) {
            seenInGenre[static_cast<size_t>(*g)].insert(*found);
            m_genreArtists[*g].append(*found);
        }
    }
}

Answers<QString> ArtistIndex::answersFor(int song, bool sameGenre,
                                         const std::function<double()>& random) const {
    Answers<QString> result;
    const int right = m_artistOfSong.at(static_cast<size_t>(song));
    const int genre = m_genreOfSong.at(static_cast<size_t>(song));
    // The genre pool is used only with four artists or more; otherwise the whole artist list
    // serves, which canServe requires to hold four.
    const bool fromGenre = sameGenre && genre >= 0 && m_genreArtists.at(genre).size() >= 4;
    const int poolSize = fromGenre ? static_cast<int>(m_genreArtists.at(genre).size())
                                   : static_cast<int>(m_artists.size());
    std::array<int, 4> chosen{right, -1, -1, -1};
    // Three different artists, none the right one: few tries each, as the pools hold four or more.
    for (int n = 1; n < 4; ++n) {
        int candidate = -1;
        do {
            const int at = pick(poolSize, random);
            candidate = fromGenre ? m_genreArtists.at(genre).at(at) : at;
        } while (std::find(chosen.begin(), chosen.begin() + n, candidate) != chosen.begin() + n);
        chosen[static_cast<size_t>(n)] = candidate;
    }
    // The right artist starts in slot 0 and is swapped into a random slot, e.g. rightSlot 2 swaps
    // chosen[0] and chosen[2].
    result.rightSlot = pick(4, random);
    std::swap(chosen[0], chosen[static_cast<size_t>(result.rightSlot)]);
    for (size_t i = 0; i < 4; ++i)
        result.answers[i] = m_artists.at(chosen[i]);
    return result;
}

Answers<int> yearAnswers(int year, int latest, const std::function<double()>& random) {
    Answers<int> result;
    std::vector<int> candidates;
    // From ten years before to the earlier of year + 10 and latest, but never ending before the
    // year itself: year 2020 with latest 2023 gives 2010 to 2023 without 2020, thirteen
    // candidates.
    for (int y = year - 10; y <= std::max(year, std::min(year + 10, latest)); ++y) {
        if (y != year)
            candidates.push_back(y);
    }
    std::array<int, 4> chosen{year, 0, 0, 0};
    // Each year taken rules out itself and its neighbours: among twenty (or ten) candidates there
    // is always room for three.
    for (int n = 1; n < 4; ++n) {
        std::vector<int> open;
        for (const int y : candidates) {
            const bool apart = std::all_of(chosen.begin(), chosen.begin() + n,
                                           [y](int c) { return std::abs(c - y) >= 2; });
            if (apart)
                open.push_back(y);
        }
        // open holds only the candidates at least two years from every year chosen so far.
        chosen[static_cast<size_t>(n)] =
            open.at(static_cast<size_t>(pick(static_cast<int>(open.size()), random)));
    }
    // In order, as years are read; where the right one stands is as random as the others.
    std::sort(chosen.begin(), chosen.end());
    // After sorting, the right year's position is found again to give rightSlot.
    result.rightSlot =
        static_cast<int>(std::find(chosen.begin(), chosen.end(), year) - chosen.begin());
    result.answers = chosen;
    return result;
}

} // namespace question
