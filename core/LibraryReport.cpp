/*
 * Turns the reasons entries were left out of a library into report text: describe gives each
 * reason its phrase, count tallies the entries with one reason, and summary puts the total first
 * and then the non-zero tallies.
 */
#include "core/LibraryReport.h"

#include <algorithm>

QString describe(LeftOutReason reason) {
    switch (reason) {
    case LeftOutReason::NotFound:
        return QStringLiteral("not found");
    case LeftOutReason::Unreadable:
        return QStringLiteral("unreadable");
    case LeftOutReason::NotAudio:
        return QStringLiteral("not audio");
    case LeftOutReason::NoName:
        return QStringLiteral("no name could be made");
    case LeftOutReason::DuplicateName:
        return QStringLiteral("duplicate answer text");
    case LeftOutReason::TooShort:
        return QStringLiteral("less than a second of audio");
    case LeftOutReason::NotLocal:
        return QStringLiteral("not a local file");
    case LeftOutReason::ListedTwice:
        return QStringLiteral("listed twice");
    }
    // Reached only by a value outside the named reasons, which gets an empty phrase.
    return QString();
}

// One linear pass over leftOut per call, so summary scans the list once for each of its eight
// reasons.
int LibraryReport::count(LeftOutReason reason) const {
    return static_cast<int>(
        std::count_if(leftOut.begin(), leftOut.end(),
                      [reason](const LeftOutSong& song) { return song.reason == reason; }));
}

QString LibraryReport::summary() const {
    if (leftOut.empty())
        return QString();
    QStringList parts;
    // The report's own order, not the enum's, and reasons with no entries are skipped: 1 NotLocal
    // and 2 TooShort give "3 left out: 1 not a local file, 2 less than a second of audio".
    for (const LeftOutReason reason :
         {LeftOutReason::NotFound, LeftOutReason::NotLocal, LeftOutReason::Unreadable,
          LeftOutReason::NotAudio, LeftOutReason::TooShort, LeftOutReason::NoName,
          LeftOutReason::ListedTwice, LeftOutReason::DuplicateName}) {
        if (const int n = count(reason))
            parts.append(QStringLiteral("%1 %2").arg(n).arg(describe(reason)));
    }
    return QStringLiteral("%1 left out: %2")
        .arg(leftOut.size())
        .arg(parts.join(QStringLiteral(", ")));
}
