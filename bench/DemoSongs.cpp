/*
 * Replaces the song list with the demo folder's .wav files, with each path and name at the same
 * index.
 */
#include "bench/DemoSongs.h"

#include "core/DemoPlaylist.h"
#include "core/GameState.h"

#include <QDir>

void useDemoSongs(GameState& state) {
    const QDir demo(demoPlaylistFolder());
    state.songPaths.clear();
    state.songNames.clear();
    for (const QString& name : demo.entryList({QStringLiteral("*.wav")})) {
        state.songPaths.append(demo.filePath(name));
        state.songNames.append(name);
    }
}
