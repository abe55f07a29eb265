/*
 * Draws a question as indexes into the song list: the right song s, three wrong ones distinct from
 * it and from each other, and a right-answer slot derived from d1. drawSongQuestion takes the
 * right song from a deck or at random and the wrong answers from the index or at random. It then
 * calls separateEqualNames to swap out wrong answers whose texts repeat.
 */
#include "core/SongDraw.h"

#include <QStringList>

#include <algorithm>
#include <array>

int randomIndex(int lastSong, double r) {
    // Truncation maps r in [0, 1) onto 0..lastSong: with lastSong 3, r 0.9 gives int(3.6) = 3.
    return static_cast<int>((lastSong + 1) * r);
}

int slotForFirstWrongAnswer(int d1, int lastSong) {
    const double d = d1;
    // With lastSong 99, a d1 of 30 is not below 24.75 but is below 49.5, so the slot is 2.
    if (d < lastSong / 4.0)
        return 1;
    if (d < lastSong / 2.0)
        return 2;
    if (d < lastSong / 1.33)
        return 3;
    return 4;
}

bool canDraw(int lastSong, int listSize) {
    return lastSong >= 3 && lastSong < listSize;
}

SongDraw drawQuestion(int lastSong, const std::function<double()>& random) {
    return drawAround(randomIndex(lastSong, random()), lastSong, random);
}

SongDraw drawAround(int s, int lastSong, const std::function<double()>& random) {
    SongDraw draw;
    auto next = [&] { return randomIndex(lastSong, random()); };
    draw.s = s;
    // Each wrong index starts equal to s, so its loop draws at least once; the loops end only when
    // four distinct indexes exist, which canDraw() requires.
    draw.d1 = draw.s;
    while (draw.d1 == draw.s)
        draw.d1 = next();
    draw.d2 = draw.s;
    while (draw.d2 == draw.d1 || draw.d2 == draw.s)
        draw.d2 = next();
    draw.d3 = draw.s;
    while (draw.d3 == draw.d2 || draw.d3 == draw.d1 || draw.d3 == draw.s)
        draw.d3 = next();
    draw.slot = slotForFirstWrongAnswer(draw.d1, lastSong);
    return draw;
}

bool separateEqualNames(SongDraw& draw, const QStringList& names, int lastSong,
                        const std::function<double()>& random) {
    std::array<int*, 3> wrong{&draw.d1, &draw.d2, &draw.d3};
    // An index clashes when its text matches the right song's or any earlier wrong answer's; later
    // wrong answers are checked on their own turn.
    auto clashes = [&](int index, size_t position) {
        if (names.at(index) == names.at(draw.s))
            return true;
        for (size_t earlier = 0; earlier < position; ++earlier) {
            if (names.at(index) == names.at(*wrong[earlier]))
                return true;
        }
        return false;
    };
    bool changed = false;
    for (size_t position = 0; position < wrong.size(); ++position) {
        if (!clashes(*wrong[position], position))
            continue;
        changed = true;
        // A few random tries keep the draw random; a walk through the list settles it.
        int candidate = -1;
        for (int attempt = 0; attempt < 64 && candidate < 0; ++attempt) {
            const int index = randomIndex(lastSong, random());
            if (!clashes(index, position))
                candidate = index;
        }
        // The walk tries every index in order, so it finds a candidate whenever one exists;
        // otherwise the function returns false.
        for (int index = 0; index <= lastSong && candidate < 0; ++index) {
            if (!clashes(index, position))
                candidate = index;
        }
        if (candidate < 0)
            return false;
        *wrong[position] = candidate;
    }
    // The slot depends on d1, so it is recomputed only when a wrong answer changed.
    if (changed)
        draw.slot = slotForFirstWrongAnswer(draw.d1, lastSong);
    return true;
}

bool drawSongQuestion(SongDraw& draw, bool& startedOver, int lastSong, const QStringList& names,
                      const SongIndex& index, AnswerChoice choice, bool noSongTwice, SongDeck& deck,
                      const std::function<double()>& random) {
    startedOver = false;
    // An index that cannot serve the choice falls back to random wrong answers.
    if (!index.canServe(choice))
        choice = AnswerChoice::Random;
    if (!noSongTwice && choice == AnswerChoice::Random) {
        draw = drawQuestion(lastSong, random);
    } else {
        const int rounds = deck.rounds();
        const int s = noSongTwice ? deck.draw(random) : randomIndex(lastSong, random());
        // startedOver is set only when the deck had already been dealt (rounds > 0) and its round
        // count rose during this draw.
        startedOver = noSongTwice && rounds > 0 && deck.rounds() > rounds;
        draw = drawAround(s, lastSong, random);
        if (choice != AnswerChoice::Random) {
            const std::array<int, 3> wrong = index.wrongAnswers(s, lastSong, choice, random);
            draw.d1 = wrong[0];
            draw.d2 = wrong[1];
            draw.d3 = wrong[2];
            draw.slot = slotForFirstWrongAnswer(draw.d1, lastSong);
        }
    }
    return separateEqualNames(draw, names, lastSong, random);
}

int drawAskedSong(const std::vector<int>& usable, bool noSongTwice, SongDeck& deck,
                  const std::function<double()>& random) {
    if (usable.empty())
        return -1;
    const int count = static_cast<int>(usable.size());
    const int at =
        noSongTwice ? deck.draw(random) : std::min(count - 1, static_cast<int>(random() * count));
    return usable[static_cast<size_t>(std::clamp(at, 0, count - 1))];
}
