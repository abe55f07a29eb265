#pragma once

#include "core/PlaylistParser.h"

#include <QString>
#include <QStringList>

// Reads the playlist file into the two song lists; returns false on any failure, leaving both
// lists as they were. The outcome, with the reason and the report the user is to see
// (Result::reported()), is handed back when asked for.
bool loadPlaylist(const QString& fileName, QStringList& paths, QStringList& names,
                  playlist::Result* outcome = nullptr);
