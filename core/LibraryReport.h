#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// Why an entry of a playlist, or a file of a music folder, is not among the quiz's songs.
enum class LeftOutReason {
    NotFound,
    Unreadable,
    NotAudio,
    NoName,
    DuplicateName,
    // Less than a second of audio: nothing a player could recognise.
    TooShort,
    // A web address or another computer's file: the quiz plays local files only.
    NotLocal,
    // The same file as an earlier entry, written another way.
    ListedTwice,
};

// "not found", "unreadable", ...: the reason as the report states it.
QString describe(LeftOutReason reason);

struct LeftOutSong {
    QString entry; // the file, as the list gave it
    LeftOutReason reason = LeftOutReason::NotFound;
    QString detail; // the kept song's answer text for a duplicate
};

// Every entry left out of a library, in list order.
struct LibraryReport {
    std::vector<LeftOutSong> leftOut;

    bool isEmpty() const { return leftOut.empty(); }
    int count(LeftOutReason reason) const;
    // "3 left out: 2 not found, 1 duplicate answer text"; empty when nothing was left out.
    QString summary() const;
};
