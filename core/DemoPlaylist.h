#pragma once

#include <QString>

// The folder of the demo library that comes with the program (next to the program in a build,
// under the data folder when installed); empty when none is found.
QString demoPlaylistFolder();
