#pragma once

#include <cstdint>
#include <string>

// The 44-byte header of a 16-bit PCM WAV file whose samples (dataBytes of them, little-endian,
// interleaved) follow it: what the demo songs, the benchmarks' and the tests' generated songs
// are written with.
inline std::string wavHeader(uint32_t dataBytes, uint32_t rate, uint16_t channels) {
    std::string header;
    const auto put = [&header](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            header.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    };
    header += "RIFF";
    put(36 + dataBytes, 4);
    header += "WAVEfmt ";
    put(16, 4);
    put(1, 2); // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * channels * 2, 4);
    put(channels * 2u, 2);
    put(16, 2);
    header += "data";
    put(dataBytes, 4);
    return header;
}
