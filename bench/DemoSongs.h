#pragma once

struct GameState;

// Puts the demo library's songs into the game's song list (names are the file names).
void useDemoSongs(GameState& state);
