/*
 * Lays the drawn songs out across the answer slots and adjusts playlist paths for playback.
 */
#include "core/SongChoice.h"

std::array<int, 4> songsBySlot(const SongDraw& draw) {
    const int wrongOnes[3] = {draw.d1, draw.d2, draw.d3};
    std::array<int, 4> indexes{};
    int wrong = 0;
    for (int slot = 1; slot <= 4; ++slot)
        indexes[static_cast<size_t>(slot - 1)] = slot == draw.slot ? draw.s : wrongOnes[wrong++];
    return indexes;
}

QString playablePath(const QString& listedPath) {
    // A single leading backslash gets the drive c:; a double one stays as it is.
    if (listedPath.startsWith(QLatin1Char('\\')) && !listedPath.startsWith(QLatin1String("\\\\")))
        return QStringLiteral("c:") + listedPath;
    return listedPath;
}
