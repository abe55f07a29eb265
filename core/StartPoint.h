#pragma once

// Start somewhere in the song: a start between 10% and 60% of the song's length (r in [0, 1)
// picks where), that leaves the whole time to answer after it. A song too short for that, or of
// unknown length (0), starts at its beginning.
double startSecondsFor(int lengthMs, int secondsToAnswer, double r);
