#pragma once

#include "PlaylistParser.h"

#include <QString>
#include <QStringList>

// Reads the playlist file into the two song lists. Shows its own message for the failures it
// reports; returns false on any failure, leaving both lists as they were. The outcome, with the
// reason, is also handed back when asked for.
bool LoadM3U(const QString& strFilename, QStringList& strFilePaths, QStringList& strNames,
             playlist::Result* outcome = nullptr);
