// Playlist load: our reader against GNOME's playlist parser and against reading the file alone.
#include "bench/BenchFiles.h"
#include "core/PlaylistLoading.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <totem-pl-parser.h>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// One temporary folder for the whole process, created on first use. Every generated playlist is
// kept in it, and it is removed when the program exits.
QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

// Returns the playlist file for one entry count and line style, writing it only if it is not there
// yet. The name carries both settings: 1000 entries in Windows style gives list-1000-win.m3u. Each
// combination is therefore written once and shared by all three benchmarks and by pairs.
QString playlistFile(int entries, bool windowsStyle) {
    const QString path = folder().filePath(
        QStringLiteral("list-%1-%2.m3u").arg(entries).arg(windowsStyle ? "win" : "posix"));
    if (!QFile::exists(path))
        benchfiles::write(path, benchfiles::playlist(entries, windowsStyle));
    return path;
}

// Times loadPlaylist on one file. range(0) is the entry count and a nonzero range(1) selects
// Windows style. paths and names are reused across iterations, so the entries counter reports
// their size after the last load.
void ourReader(benchmark::State& state) {
    const QString file = playlistFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    QStringList paths;
    QStringList names;
    for (auto _ : state) {
        // A failed load marks the whole run as skipped.
        if (!loadPlaylist(file, paths, names))
            state.SkipWithError("not loaded");
        // Keeps the load from counting as work without effect.
        benchmark::DoNotOptimize(paths.size());
    }
    state.counters["entries"] = static_cast<double>(paths.size());
}

// Handler for each parsed entry: count points at the caller's int, which it increments once per
// entry.
void onEntry(TotemPlParser*, const char*, GHashTable*, gpointer count) {
    ++*static_cast<int*>(count);
}

// One reading by GNOME's parser, as a program that lists a playlist's entries would: the number of
// entries, or -1 when it failed.
int parseWithGnome(const QByteArray& uri) {
    int entries = 0;
    TotemPlParser* parser = totem_pl_parser_new();
    // Recursion is off, so only the entries of this one file are counted.
    g_object_set(parser, "recurse", FALSE, "disable-unsafe", TRUE, nullptr);
    // Every entry-parsed signal raises entries through onEntry.
    g_signal_connect(parser, "entry-parsed", G_CALLBACK(onEntry), &entries);
    const bool parsed =
        totem_pl_parser_parse(parser, uri.constData(), FALSE) == TOTEM_PL_PARSER_RESULT_SUCCESS;
    g_object_unref(parser);
    // -1 stands for failure, apart from a successful parse of an empty list, which returns 0.
    return parsed ? entries : -1;
}

void gnomeParser(benchmark::State& state) {
    const QString file = playlistFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    const QByteArray uri = "file://" + QFile::encodeName(file);
    int entries = 0;
    for (auto _ : state) {
        entries = parseWithGnome(uri);
        if (entries < 0)
            state.SkipWithError("not parsed");
    }
    // Only the count from the last iteration is reported.
    state.counters["entries"] = entries;
}

// Baseline with no parsing at all: open, read the raw bytes with system calls, close. It shows how
// much of a load is plain I/O.
void bareRead(benchmark::State& state) {
    const QByteArray file =
        QFile::encodeName(playlistFile(static_cast<int>(state.range(0)), state.range(1) != 0));
    // The 4 << 20 = 4,194,304-byte buffer is allocated once, outside the timed loop. Each read
    // asks only for the space that is left, so a bigger file stops at the buffer's end.
    std::string buffer(4 << 20, '\0');
    for (auto _ : state) {
        const int fd = ::open(file.constData(), O_RDONLY);
        ssize_t total = 0;
        ssize_t got = 0;
        // Loops until read returns 0 at end of file, or a negative value.
        while ((got = ::read(fd, buffer.data() + total,
                             buffer.size() - static_cast<size_t>(total))) > 0)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}

// Milliseconds elapsed since start on the steady clock, as a fractional double.
double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Our reader and GNOME's parser taking turns on the same file, so that both see the same
// machine: this machine's speed drifts by a third from one second to the next. Prints the
// medians of each and of the ratio of each turn.
void pairs() {
    // An odd count, so the median is the single middle value: index 10 of 21.
    constexpr int turns = 21;
    for (int entries : {1000, 32767})
        for (bool windowsStyle : {true, false}) {
            const QString file = playlistFile(entries, windowsStyle);
            const QByteArray uri = "file://" + QFile::encodeName(file);
            // 10 loads per turn for 32767 entries and 200 for 1000, to keep each turn short.
            const int loads = entries > 1000 ? 10 : 200;
            QStringList paths;
            QStringList names;
            std::vector<double> ours;
            std::vector<double> gnome;
            std::vector<double> ratios;
            for (int turn = 0; turn < turns; ++turn) {
                const auto start = std::chrono::steady_clock::now();
                for (int i = 0; i < loads; ++i)
                    loadPlaylist(file, paths, names);
                ours.push_back(millisecondsSince(start) / loads);
                const auto gnomeStart = std::chrono::steady_clock::now();
                // GNOME gets a tenth as many parses per turn, for example 20 against 200. Dividing
                // by loads / 10 gives a per-parse time, so loads must stay at least 10.
                for (int i = 0; i < loads / 10; ++i)
                    parseWithGnome(uri);
                gnome.push_back(millisecondsSince(gnomeStart) / (loads / 10));
                // A ratio above 1 means our reader was faster in that turn.
                ratios.push_back(gnome.back() / ours.back());
            }
            // Takes the vector by value, so sorting leaves the turn-ordered originals alone. With
            // an even size it would return the upper of the two middle values.
            const auto median = [](std::vector<double> values) {
                std::sort(values.begin(), values.end());
                return values[values.size() / 2];
            };
            std::printf("pairs: entries:%d/windows:%d ours %.3f ms gnome %.3f ms ratio %.1f "
                        "(medians of %d turns)\n",
                        entries, windowsStyle ? 1 : 0, median(ours), median(gnome), median(ratios),
                        turns);
        }
}

// Registers four argument pairs: 1000 and 32767 entries, each in Windows (1) and POSIX (0) style.
void sizes(benchmark::internal::Benchmark* b) {
    for (int entries : {1000, 32767})
        for (int windowsStyle : {1, 0})
            b->Args({entries, windowsStyle});
    b->ArgNames({"entries", "windows"})->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(ourReader)->Apply(sizes);
BENCHMARK(gnomeParser)->Apply(sizes);
BENCHMARK(bareRead)->Apply(sizes);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // A first argument of "pairs" runs the paired comparison instead, and Google Benchmark never
    // sees the command line.
    if (argc > 1 && std::strcmp(argv[1], "pairs") == 0) {
        pairs();
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
