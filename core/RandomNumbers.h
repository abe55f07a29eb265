#pragma once

// The program's one random generator: seeded from the clock at start-up, read by the song draw.
void randomize();
void randomizeWithSeed(unsigned long long seed);

// A uniformly distributed number r with 0 <= r < 1.
double rnd();
