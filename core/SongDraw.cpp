#include "core/SongDraw.h"

int randomIndex(int lastSong, double r) {
    return static_cast<int>((lastSong + 1) * r);
}

int slotForFirstWrongAnswer(int d1, int lastSong) {
    const double d = d1;
    if (d < lastSong / 4.0)
        return 1;
    if (d < lastSong / 2.0)
        return 2;
    if (d < lastSong / 1.33)
        return 3;
    return 4;
}

bool canDraw(int lastSong, int listSize) {
    return lastSong >= 3 && lastSong < listSize;
}

SongDraw drawQuestion(int lastSong, const std::function<double()>& random) {
    return drawAround(randomIndex(lastSong, random()), lastSong, random);
}

SongDraw drawAround(int s, int lastSong, const std::function<double()>& random) {
    SongDraw draw;
    auto next = [&] { return randomIndex(lastSong, random()); };
    draw.s = s;
    draw.d1 = draw.s;
    while (draw.d1 == draw.s)
        draw.d1 = next();
    draw.d2 = draw.s;
    while (draw.d2 == draw.d1 || draw.d2 == draw.s)
        draw.d2 = next();
    draw.d3 = draw.s;
    while (draw.d3 == draw.d2 || draw.d3 == draw.d1 || draw.d3 == draw.s)
        draw.d3 = next();
    draw.slot = slotForFirstWrongAnswer(draw.d1, lastSong);
    return draw;
}
