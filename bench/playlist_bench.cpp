// Playlist load: our reader against GNOME's playlist parser and against reading the file alone.
#include "bench/BenchFiles.h"
#include "core/PlaylistLoading.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <totem-pl-parser.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

QString playlistFile(int entries, bool windowsStyle) {
    const QString path = folder().filePath(
        QStringLiteral("list-%1-%2.m3u").arg(entries).arg(windowsStyle ? "win" : "posix"));
    if (!QFile::exists(path))
        benchfiles::write(path, benchfiles::playlist(entries, windowsStyle));
    return path;
}

void ourReader(benchmark::State& state) {
    const QString file = playlistFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    QStringList paths;
    QStringList names;
    for (auto _ : state) {
        if (!loadPlaylist(file, paths, names))
            state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(paths.size());
    }
    state.counters["entries"] = static_cast<double>(paths.size());
}

void onEntry(TotemPlParser*, const char*, GHashTable*, gpointer count) {
    ++*static_cast<int*>(count);
}

void gnomeParser(benchmark::State& state) {
    const QString file = playlistFile(static_cast<int>(state.range(0)), state.range(1) != 0);
    const QByteArray uri = "file://" + QFile::encodeName(file);
    int entries = 0;
    for (auto _ : state) {
        entries = 0;
        TotemPlParser* parser = totem_pl_parser_new();
        g_object_set(parser, "recurse", FALSE, "disable-unsafe", TRUE, nullptr);
        g_signal_connect(parser, "entry-parsed", G_CALLBACK(onEntry), &entries);
        if (totem_pl_parser_parse(parser, uri.constData(), FALSE) != TOTEM_PL_PARSER_RESULT_SUCCESS)
            state.SkipWithError("not parsed");
        g_object_unref(parser);
    }
    state.counters["entries"] = entries;
}

void bareRead(benchmark::State& state) {
    const QByteArray file =
        QFile::encodeName(playlistFile(static_cast<int>(state.range(0)), state.range(1) != 0));
    std::string buffer(4 << 20, '\0');
    for (auto _ : state) {
        const int fd = ::open(file.constData(), O_RDONLY);
        ssize_t total = 0;
        ssize_t got = 0;
        while ((got = ::read(fd, buffer.data() + total,
                             buffer.size() - static_cast<size_t>(total))) > 0)
            total += got;
        ::close(fd);
        benchmark::DoNotOptimize(total);
    }
}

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
