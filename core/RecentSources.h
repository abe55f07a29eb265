#pragma once

#include <QString>
#include <QStringList>

// The last few sources of songs (playlists and music folders) chosen, the newest first.
constexpr int recentSourcesKept = 5;

// The list with the newest source in front, each source once, at most recentSourcesKept long.
QStringList withRecentSource(QStringList sources, const QString& newest);
