// Writes the demo library: public-domain melodies synthesised into WAV files with an ID3v1
// trailer, and demo.m3u listing them. Run at build time; the output is never committed.

#include "resources/demo/WavHeader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// All audio is mono at this rate, which the WAV header and every sample count below are built on.
constexpr int sampleRate = 22050;
constexpr double pi = 3.14159265358979323846;

struct Tune {
    const char* composer;
    const char* title;
    const char* year;
    double beatsPerMinute;
    std::vector<double> harmonics; // timbre: weight of the 1st, 2nd, ... harmonic
    // Each token is a pitch (a letter, an optional #, then a one-digit octave) or R for a rest.
    // parseNotes and noteFrequency read these tokens.
    const char* notes;             // "E4:1 D#5:0.5 R:1" (beats after the colon, 1 if left out)
};

const std::vector<Tune> tunes = {
    {"Beethoven",
     "Ode to Joy",
     "1824",
     132,
     {1.0, 0.5, 0.25, 0.12},
     "E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 E4:1.5 D4:0.5 D4:2 "
     "E4 E4 F4 G4 G4 F4 E4 D4 C4 C4 D4 E4 D4:1.5 C4:0.5 C4:2"},
    {"Traditional",
     "Greensleeves",
     "1580",
     150,
     {1.0, 0.2, 0.4, 0.05, 0.1},
     "A4 C5:2 D5 E5:1.5 F5:0.5 E5 D5:2 B4 G4:1.5 A4:0.5 B4 C5:2 A4 A4:1.5 G#4:0.5 A4 B4:2 G#4 E4:2 "
     "R"},
    {"Traditional",
     "Frere Jacques",
     "1780",
     120,
     {1.0, 0.0, 0.33, 0.0, 0.2},
     "C4 D4 E4 C4 C4 D4 E4 C4 E4 F4 G4:2 E4 F4 G4:2 G4:0.5 A4:0.5 G4:0.5 F4:0.5 E4 C4 "
     "G4:0.5 A4:0.5 G4:0.5 F4:0.5 E4 C4 C4 G3 C4:2 C4 G3 C4:2"},
    {"Traditional",
     "Twinkle Twinkle Little Star",
     "1806",
     110,
     {1.0, 0.6, 0.1},
     "C4 C4 G4 G4 A4 A4 G4:2 F4 F4 E4 E4 D4 D4 C4:2 G4 G4 F4 F4 E4 E4 D4:2 G4 G4 F4 F4 E4 E4 D4:2"},
    {"Traditional",
     "Amazing Grace",
     "1779",
     90,
     {1.0, 0.3, 0.3, 0.2, 0.1, 0.05},
     "D4 G4:2 B4:0.5 G4:0.5 B4:2 A4 G4:2 E4 D4:2 D4 G4:2 B4:0.5 G4:0.5 B4:2 A4 D5:3 R"},
    {"Stephen Foster",
     "Oh! Susanna",
     "1848",
     140,
     {1.0, 0.7, 0.5, 0.3},
     "C4:0.5 D4:0.5 E4 G4 G4:1.5 A4:0.5 G4 E4 C4:1.5 D4:0.5 E4 E4 D4 C4 D4:3 "
     "C4:0.5 D4:0.5 E4 G4 G4:1.5 A4:0.5 G4 E4 C4:1.5 D4:0.5 E4 E4 D4 D4 C4:3"},
    {"Traditional",
     "Yankee Doodle",
     "1775",
     150,
     {1.0, 0.1, 0.5, 0.05, 0.3},
     "C4 C4 D4 E4 C4 E4 D4 G3 C4 C4 D4 E4 C4:2 B3:2 C4 C4 D4 E4 F4 E4 D4 C4 B3 G3 A3 B3 C4:2 C4:2"},
    {"Traditional",
     "When the Saints Go Marching In",
     "1896",
     160,
     {1.0, 0.8, 0.6, 0.4, 0.2},
     "C4 E4 F4 G4:4 C4 E4 F4 G4:4 C4 E4 F4 G4:2 E4:2 C4:2 E4:2 D4:4 R:2"},
    {"Brahms",
     "Lullaby",
     "1868",
     84,
     {1.0, 0.15},
     "E4:0.5 E4:0.5 G4:2 E4:0.5 E4:0.5 G4:2 E4:0.5 G4:0.5 C5 B4:1.5 A4:0.5 A4 G4 "
     "D4:0.5 E4:0.5 F4 D4 D4:0.5 E4:0.5 F4:2 D4:0.5 F4:0.5 B4:0.5 A4:0.5 G4 B4 C5:2"},
    {"James Lord Pierpont",
     "Jingle Bells",
     "1857",
     170,
     {1.0, 0.2, 0.6, 0.1, 0.4, 0.05},
     "E4 E4 E4:2 E4 E4 E4:2 E4 G4 C4:1.5 D4:0.5 E4:4 F4 F4 F4:1.5 F4:0.5 F4 E4 E4 E4:0.5 E4:0.5 "
     "E4 D4 D4 E4 D4:2 G4:2"},
    {"Traditional",
     "Auld Lang Syne",
     "1788",
     100,
     {1.0, 0.45, 0.2, 0.1},
     "C4 F4:1.5 F4:0.5 F4 A4 G4:1.5 F4:0.5 G4 A4 F4:1.5 F4:0.5 A4 C5 D5:3 R "
     "D5 C5:1.5 A4:0.5 A4 F4 G4:1.5 F4:0.5 G4 A4 F4:1.5 D4:0.5 D4 C4 F4:3 R"},
    {"Offenbach",
     "Can-can",
     "1858",
     150,
     {1.0, 0.5, 0.5, 0.5, 0.3, 0.3},
     "C4:2 D4:0.5 F4:0.5 E4:0.5 D4:0.5 G4 G4 G4:0.5 A4:0.5 E4:0.5 F4:0.5 D4 D4 "
     "D4:0.5 F4:0.5 E4:0.5 D4:0.5 C4:0.5 C5:0.5 B4:0.5 A4:0.5 G4:0.5 F4:0.5 E4:0.5 D4:0.5"},
    {"Beethoven",
     "Fur Elise",
     "1810",
     100,
     {1.0, 0.25, 0.08},
     "E5:0.5 D#5:0.5 E5:0.5 D#5:0.5 E5:0.5 B4:0.5 D5:0.5 C5:0.5 A4:1.5 C4:0.5 E4:0.5 A4:0.5 "
     "B4:1.5 E4:0.5 G#4:0.5 B4:0.5 C5:1.5 E4:0.5 E5:0.5 D#5:0.5 E5:0.5 D#5:0.5 E5:0.5 B4:0.5 "
     "D5:0.5 C5:0.5 A4:1.5 C4:0.5 E4:0.5 A4:0.5 B4:1.5 E4:0.5 C5:0.5 B4:0.5 A4:2"},
    {"Tchaikovsky",
     "Swan Lake",
     "1876",
     76,
     {1.0, 0.6, 0.3, 0.15, 0.08},
     "F#4:3 B3:0.5 C#4:0.5 D4:0.5 E4:0.5 F#4:1.5 D4:0.5 F#4:1.5 D4:0.5 F#4:1.5 B3:0.5 D4:0.5 "
     "B3:0.5 G3:0.5 D4:0.5 B3:3"},
};

// Counts semitones from A4 (440 Hz) in equal temperament. For "D#5": pitch "D#" gives −6, octave 5
// adds 12, so the result is 6, and 440·2^(6/12) ≈ 622 Hz. For "C4": −9 gives ≈ 262 Hz.
double noteFrequency(const std::string& name) {
    static const std::map<std::string, int> semitones = {
        {"C", -9},  {"C#", -8}, {"D", -7},  {"D#", -6}, {"E", -5}, {"F", -4},
        {"F#", -3}, {"G", -2},  {"G#", -1}, {"A", 0},   {"A#", 1}, {"B", 2}};
    // Only the last character is taken as the octave, so octaves run 0 to 9. A pitch name not in
    // the table makes at() throw std::out_of_range.
    const std::string pitch = name.substr(0, name.size() - 1);
    const int octave = name.back() - '0';
    const int fromA4 = semitones.at(pitch) + (octave - 4) * 12;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

struct Note {
    double frequency; // 0 = rest
    double beats;
};

// Splits on whitespace. "E4:1.5" becomes name "E4" with 1.5 beats. "G4" has no colon, so substr(0,
// npos) keeps the whole token and the beats default to 1. A malformed number makes stod throw.
std::vector<Note> parseNotes(const char* text) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string token;
    while (in >> token) {
        const auto colon = token.find(':');
        const std::string name = token.substr(0, colon);
        const double beats = colon == std::string::npos ? 1.0 : std::stod(token.substr(colon + 1));
        // A rest is stored with frequency 0, which synthesise skips while still advancing time.
        notes.push_back({name == "R" ? 0.0 : noteFrequency(name), beats});
    }
    return notes;
}

std::vector<int16_t> synthesise(const Tune& tune, double seconds) {
    const std::vector<Note> melody = parseNotes(tune.notes);
    // The song length is fixed by the caller, not by the melody: 21 s gives 21·22050 = 463050
    // samples.
    const auto total = static_cast<size_t>(seconds * sampleRate);
    std::vector<double> mix(total, 0.0);
    const double beat = 60.0 / tune.beatsPerMinute;
    double weightSum = 0;
    for (double w : tune.harmonics)
        weightSum += w;

    size_t start = 0;
    // The melody repeats from its first note until the buffer is full. A note still sounding at
    // the end is cut off by the start + n < total check below.
    for (size_t i = 0; start < total; i = (i + 1) % melody.size()) {
        const Note& note = melody[i];
        // One beat at 120 bpm lasts 0.5 s, which is 11025 samples. Notes follow one another
        // without overlap, since start advances by exactly this length.
        const auto length = static_cast<size_t>(note.beats * beat * sampleRate);
        if (note.frequency > 0) {
            // Soft attack and release: no clicks at note edges.
            const double attack = 0.012 * sampleRate;
            // The release is at most 80 ms (1764 samples) and never more than 30% of the note. A
            // half beat at 150 bpm is 4410 samples, so its release is 1323 samples.
            const double release = std::min(0.08 * sampleRate, length * 0.3);
            for (size_t n = 0; n < length && start + n < total; ++n) {
                double envelope = 1.0;
                // The attack ramps linearly over about 265 samples (12 ms), taking the envelope
                // from 0 up to 1.
                if (n < attack)
                    envelope = n / attack;
                if (n > length - release)
                    envelope = std::min(envelope, (length - n) / release);
                // A decay on top of the envelope gives each note a plucked fade: after one second
                // it is down to exp(−1.2) ≈ 0.30.
                envelope *= std::exp(-1.2 * n / sampleRate);
                double sample = 0;
                const double t = static_cast<double>(n) / sampleRate;
                // Each harmonic h+1 is a sine at (h+1) times the note's frequency, weighted by the
                // tune's timbre list.
                for (size_t h = 0; h < tune.harmonics.size(); ++h)
                    sample += tune.harmonics[h] * std::sin(2 * pi * note.frequency * (h + 1) * t);
                // Dividing by the weight sum keeps the harmonic sum within ±1, and the 0.6 leaves
                // headroom, so a sample peaks at 0.6 before the song fade.
                mix[start + n] += 0.6 * envelope * sample / weightSum;
            }
        }
        start += length;
    }
    // Fade the whole song in and out.
    const size_t fade = sampleRate / 2;
    // The first and last 11025 samples (half a second each) are scaled by the same linear ramp,
    // mirrored from both ends.
    for (size_t n = 0; n < fade && n < total; ++n) {
        mix[n] *= static_cast<double>(n) / fade;
        mix[total - 1 - n] *= static_cast<double>(n) / fade;
    }
    std::vector<int16_t> samples(total);
    // The mix is clamped to ±1 and scaled by 32000, not 32767, so even a full-scale value stays
    // below the 16-bit limit. A peak of 0.6 becomes 19200.
    for (size_t n = 0; n < total; ++n)
        samples[n] = static_cast<int16_t>(std::lround(std::clamp(mix[n], -1.0, 1.0) * 32000));
    return samples;
}

// Writes the low byte first, so the file is little-endian whatever the host's byte order.
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {char(v & 0xFF), char(v >> 8)};
    out.write(b, 2);
}

// Cuts the text to the field width or pads it with NUL bytes, so every field takes exactly its
// width. A title longer than 30 characters is truncated.
void putField(std::ofstream& out, const std::string& text, size_t width) {
    std::string field = text.substr(0, width);
    field.resize(width, '\0');
    out.write(field.data(), static_cast<std::streamsize>(width));
}

bool writeSong(const std::string& path, const Tune& tune, const std::vector<int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    // One channel of 16-bit samples is two bytes per sample. The RIFF sizes cover only the header
    // and the samples, so the tag written after them lies outside the RIFF chunk.
    const std::string header = wavHeader(static_cast<uint32_t>(samples.size() * 2), sampleRate, 1);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    for (int16_t s : samples)
        put16(out, static_cast<uint16_t>(s));
    // The ID3v1 trailer is 128 bytes: "TAG" (3), title, artist and album (30 each), year (4),
    // comment (30) and one genre byte.
    out.write("TAG", 3);
    putField(out, tune.title, 30);
    putField(out, tune.composer, 30);
    putField(out, "Velkora demo", 30);
    putField(out, tune.year, 4);
    putField(out, "Public domain melody", 30);
    out.put(static_cast<char>(32)); // Classical
    // The stream state reflects every write above, including a failed open, so any failure along
    // the way returns false.
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    // Wrong usage exits with 2, kept apart from the write failures, which exit with 1.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // The playlist uses CRLF line endings. The binary open below keeps them unchanged on every
    // platform.
    std::string playlist = "#EXTM3U\r\n";
    for (size_t i = 0; i < tunes.size(); ++i) {
        const Tune& tune = tunes[i];
        // Lengths cycle through 21 to 28 seconds: tune 0 gets 21, tune 7 gets 28, and tune 8
        // starts over at 21.
        const double seconds = 21.0 + static_cast<double>(i % 8);
        char number[24];
        // The two-digit prefix, "01" for the first tune, makes the files sort in playlist order.
        std::snprintf(number, sizeof number, "%02zu", i + 1);
        const std::string file = std::string(number) + " " + tune.title + ".wav";
        if (!writeSong(folder + "/" + file, tune, synthesise(tune, seconds))) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        // Each entry gives the whole seconds, "composer - title", and the file name relative to
        // the playlist's own folder.
        playlist += "#EXTINF:" + std::to_string(static_cast<int>(seconds)) + "," + tune.composer +
                    " - " + tune.title + "\r\n" + file + "\r\n";
    }
    std::ofstream out(folder + "/demo.m3u", std::ios::binary);
    out << playlist;
    // A failed playlist write also ends the program with 1, after the songs are already written.
    return out ? 0 : 1;
}
