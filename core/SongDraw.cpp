#include "SongDraw.h"

int randomIndex(int maxlied, double r) {
    return static_cast<int>((maxlied + 1) * r);
}

int slotForFirstWrongAnswer(int d1, int maxlied) {
    const double d = d1;
    if (d < maxlied / 4.0)
        return 1;
    if (d < maxlied / 2.0)
        return 2;
    if (d < maxlied / 1.33)
        return 3;
    return 4;
}

bool canDraw(int maxlied, int listSize) {
    return maxlied >= 3 && maxlied < listSize;
}

SongDraw drawQuestion(int maxlied, const std::function<double()>& random) {
    return drawAround(randomIndex(maxlied, random()), maxlied, random);
}

SongDraw drawAround(int s, int maxlied, const std::function<double()>& random) {
    SongDraw draw;
    auto next = [&] { return randomIndex(maxlied, random()); };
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
    draw.slot = slotForFirstWrongAnswer(draw.d1, maxlied);
    return draw;
}
