#pragma once

#include <QString>

#include <cstdint>

// What a song's tags say, as read at load; a field the file does not have stays empty (0 for
// the year).
struct SongTags {
    QString artist;
    QString title;
    int16_t year = 0;
    QString genre;
};
