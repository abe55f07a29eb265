#pragma once

#include "core/PlaylistParser.h"

#include <QString>

// The fewest songs a quiz can be made of: four different answers.
constexpr int fewestSongs = 4;

// Why a playlist that was read cannot make a quiz, in the quiz master's words; empty when it may
// (its songs' files are not looked at here). A failure the reader reported itself gives its
// report.
QString playlistProblem(const QString& file, const playlist::Result& result);

// The same for a playlist or music folder just chosen: the playlist is read at once, a folder
// only looked at.
QString sourceProblem(const QString& path);
