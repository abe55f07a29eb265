#pragma once

#include "core/SongDraw.h"

#include <QString>

#include <array>

// The song index shown in each of the four answer slots: the right song in its slot, the wrong
// ones in their drawn order around it.
std::array<int, 4> songsBySlot(const SongDraw& draw);

// The path handed to the player for a playlist path.
QString playablePath(const QString& listedPath);
