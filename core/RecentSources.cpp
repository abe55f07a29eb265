#include "core/RecentSources.h"

// Moves the newest source to the front, removes its older copies and trims the list to
// recentSourcesKept.
QStringList withRecentSource(QStringList sources, const QString& newest) {
    if (newest.isEmpty())
        return sources;
    sources.removeAll(newest);
    sources.prepend(newest);
    while (sources.size() > recentSourcesKept)
        sources.removeLast();
    return sources;
}
