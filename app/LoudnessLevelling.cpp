/*
 * Levels song loudness through two measurers that GameModel signals drive. Whole songs go to
 * m_songs when a game starts or even loudness is switched, and m_measuring maps each requested
 * path to its place in the game's list so songMeasured can hand the gain back. Every result is
 * also stored in the song cache. Each drawn excerpt goes to m_excerpts, whose result becomes the
 * excerpt gain.
 */
#include "app/LoudnessLevelling.h"

#include "core/EvenLoudness.h"
#include "core/GameModel.h"
#include "platform/SongFileCache.h"

#include <QFile>

#include <chrono>
#include <cmath>

LoudnessLevelling::LoudnessLevelling(GameModel& model, SongFileCache& songFiles, QObject* parent)
    : QObject(parent), m_model(model), m_songFiles(songFiles) {
    connect(&m_model, &GameModel::gameStarted, this, &LoudnessLevelling::measureGameSongs);
    connect(&m_model, &GameModel::evenLoudnessChanged, this, &LoudnessLevelling::measureGameSongs);
    connect(&m_songs, &LoudnessAnalyser::measured, this, &LoudnessLevelling::songMeasured);
    // Start! may wait a moment for the first question's excerpt, never longer.
    m_model.setExcerptLeveller([](const QString& path, double start, double seconds) {
        return ExcerptLeveller::gainNow(path, start, seconds, std::chrono::milliseconds(100));
    });
    connect(&m_model, &GameModel::nextExcerptDrawn, &m_excerpts, &ExcerptLeveller::measure);
    connect(&m_excerpts, &ExcerptLeveller::measured, &m_model, &GameModel::setExcerptGain);
}

void LoudnessLevelling::measureGameSongs() {
    // Cleared first, so results of an earlier request no longer map onto this game's list.
    m_measuring.clear();
    if (!m_model.evenLoudness()) {
        m_songs.stop();
        return;
    }
    const GameState& state = m_model.state();
    QStringList paths;
    for (int song = 0; song < state.songPaths.size(); ++song) {
        // Measured meanwhile (while the loading window offered Start!, say), or in an earlier run.
        const QString& path = state.songPaths.at(song);
        const auto kept = m_songFiles.fileAsKept(QFile::encodeName(path));
        if (kept && !loudness::needsMeasuring(*kept)) {
            m_model.setSongGain(song, loudness::gainOf(*kept));
            continue;
        }
        // A known gain with no cache record is left alone; a cache record that still needs
        // measuring is measured even when a gain is known.
        if (!std::isnan(m_model.songGain(song)) && !kept)
            continue;
        paths.append(path);
        m_measuring.insert(path, song);
    }
    m_songs.measure(paths);
}

void LoudnessLevelling::measureLoadedSongs(const SongList& songs) {
    // Skipped while a game runs, so the game's own request and its m_measuring entries are not
    // replaced.
    if (!m_model.evenLoudness() || m_model.running())
        return;
    // No entries are added here, so songMeasured finds no index for these songs and they only
    // reach the cache.
    m_measuring.clear();
    QStringList paths;
    for (qsizetype song = 0; song < songs.paths.size(); ++song) {
        // Only songs whose file record needs measuring; an index beyond songs.files is skipped.
        if (size_t(song) < songs.files.size() &&
            loudness::needsMeasuring(songs.files[size_t(song)]))
            paths.append(songs.paths.at(song));
    }
    m_songs.measure(paths);
}

void LoudnessLevelling::songMeasured(const QString& path, float integrated, float peak) {
    const QByteArray name = QFile::encodeName(path);
    m_songFiles.storeLoudness(name, integrated, peak);
    const int song = m_measuring.value(path, -1);
    const GameState& state = m_model.state();
    // A result is used only when the path still sits at the recorded index, so one for a list that
    // has changed since is ignored.
    if (song < 0 || song >= state.songPaths.size() || state.songPaths.at(song) != path)
        return;
    // With its tags, where they agree with what was measured.
    SongFile file = m_songFiles.fileAsKept(name).value_or(SongFile{});
    file.measuredLoudness = integrated;
    file.measuredPeak = peak;
    m_model.setSongGain(song, loudness::gainOf(file));
}
