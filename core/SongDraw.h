#pragma once

#include "core/AnswerChoice.h"

#include <QStringList>

#include <functional>
#include <vector>

// The draw of one question: the song, three different wrong answers and the slot of the right one.
struct SongDraw {
    int s = 0;
    int d1 = 0;
    int d2 = 0;
    int d3 = 0;
    int slot = 0; // 1 to 4
};

// Int((lastSong + 1) * r), r in [0, 1).
int randomIndex(int lastSong, double r);

// The slot of the right answer follows where d1 falls in the index range.
int slotForFirstWrongAnswer(int d1, int lastSong);

// A draw needs four different indexes 0..lastSong, all inside a list of listSize songs.
bool canDraw(int lastSong, int listSize);

// Draws a question; call only when canDraw() holds.
SongDraw drawQuestion(int lastSong, const std::function<double()>& random);

// The same draw around a right song chosen otherwise.
SongDraw drawAround(int s, int lastSong, const std::function<double()>& random);

// Replaces wrong answers whose text equals the right song's or an earlier wrong answer's (the same
// song on an album and a compilation, say) by other songs, so that a question never shows one
// text twice; the slot follows the first wrong answer as in any draw. A draw without such
// repeats is left alone. False when the names 0..lastSong hold fewer than four different texts.
bool separateEqualNames(SongDraw& draw, const QStringList& names, int lastSong,
                        const std::function<double()>& random);

// The draw policy of a song question: with No song twice the right song comes from the deck,
// else at random; the wrong answers as the intelligence asks, among songs like the right one
// where the index can serve it; never one text twice. False when the list cannot make a
// question. startedOver: the deck was dealt again for this draw.
bool drawSongQuestion(SongDraw& draw, bool& startedOver, int lastSong, const QStringList& names,
                      const SongIndex& index, AnswerChoice choice, bool noSongTwice, SongDeck& deck,
                      const std::function<double()>& random);

// The song an artist or year question asks about, among the songs the kind can ask (usable):
// any of them, or with No song twice the next of the kind's own deck over them (which starts
// over when all were asked). -1 when none is usable.
int drawAskedSong(const std::vector<int>& usable, bool noSongTwice, SongDeck& deck,
                  const std::function<double()>& random);
