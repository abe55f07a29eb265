#include "DemoSongs.h"

#include "DemoPlaylist.h"
#include "GameState.h"

#include <QDir>

void useDemoSongs(GameState& state) {
    const QDir demo(demoPlaylistFolder());
    state.liedpaden.clear();
    state.liednamen.clear();
    for (const QString& name : demo.entryList({QStringLiteral("*.wav")})) {
        state.liedpaden.append(demo.filePath(name));
        state.liednamen.append(name);
    }
}
