#pragma once

#include "core/SongList.h"
#include "platform/ExcerptLeveller.h"
#include "platform/LoudnessAnalyser.h"

#include <QHash>
#include <QObject>

class GameModel;
class SongFileCache;

// Even loudness for the games of a run: the songs measured whole beside the game, their loudness
// kept in the song cache for later runs, and what each next question plays measured while the
// question before it runs (the first question's as Start! is pressed).
class LoudnessLevelling final : public QObject {
    Q_OBJECT
public:
    LoudnessLevelling(GameModel& model, SongFileCache& songFiles, QObject* parent = nullptr);

    // The songs the loading window offers, measured before Start! while nobody waits.
    void measureLoadedSongs(const SongList& songs);
    bool isBusy() const { return m_songs.isBusy(); }

private:
    // With even loudness on, the songs of the game whose gain is not known yet are measured.
    void measureGameSongs();
    void songMeasured(const QString& path, float integrated, float peak);

    GameModel& m_model;
    SongFileCache& m_songFiles;
    LoudnessAnalyser m_songs;
    ExcerptLeveller m_excerpts;
    // The measured songs' places in the game's list.
    QHash<QString, int> m_measuring;
};
