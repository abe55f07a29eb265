/*
 * Keeps one process-wide 64-bit Mersenne Twister; randomize seeds it with the clock's tick count,
 * and rnd draws a double in [0, 1) from it.
 */
#include "core/RandomNumbers.h"

#include <chrono>
#include <random>

namespace {
std::mt19937_64& generator() {
    static std::mt19937_64 engine;
    return engine;
}
} // namespace

void randomize() {
    randomizeWithSeed(static_cast<unsigned long long>(
        std::chrono::system_clock::now().time_since_epoch().count()));
}

void randomizeWithSeed(unsigned long long seed) {
    generator().seed(seed);
}

double rnd() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator());
}
