// Tag reading: our ID3v1 reader against TagLib on 1,000 MP3 files.
// "tag_bench calls <folder> ours|taglib" reads the folder once, for counting system calls.
#include "bench/BenchFiles.h"
#include "core/Id3v1Tag.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>

#include <cstring>

namespace {

constexpr int fileCount = 1000;

// A list shared by both benchmarks, filled by makeFiles.
QStringList& files() {
    static QStringList list;
    return list;
}

void makeFiles(const QString& folder) {
    for (int i = 0; i < fileCount; ++i) {
        const QString path = folder + QStringLiteral("/song%1.mp3").arg(i);
        benchfiles::write(path, benchfiles::mp3WithTag(8, i));
        files().append(path);
    }
}

// Counts the files for which readId3v1 returns a value: 1000 of 1000 when every tag is found.
int readOurs(const QStringList& list) {
    int found = 0;
    for (const QString& path : list)
        found += readId3v1(path).has_value() ? 1 : 0;
    return found;
}

int readTagLib(const QStringList& list) {
    int found = 0;
    for (const QString& path : list) {
        // false turns off reading of audio properties, so TagLib parses only the tags.
        TagLib::MPEG::File file(QFile::encodeName(path).constData(), false);
        if (TagLib::ID3v1::Tag* tag = file.ID3v1Tag()) {
            // Counts only tags with a non-empty title, while readOurs counts any tag it finds.
            found += tag->title().isEmpty() ? 0 : 1;
            // Fetching artist, album and year too makes TagLib decode the same fields a full read
            // would.
            benchmark::DoNotOptimize(tag->artist().size() + tag->album().size() + tag->year());
        }
    }
    return found;
}

void ours(benchmark::State& state) {
    for (auto _ : state)
        if (readOurs(files()) != fileCount)
            state.SkipWithError("tags missing");
    // Turns the timings into a files-per-second rate.
    state.SetItemsProcessed(state.iterations() * fileCount);
}

void taglib(benchmark::State& state) {
    for (auto _ : state)
        if (readTagLib(files()) != fileCount)
            state.SkipWithError("tags missing");
    state.SetItemsProcessed(state.iterations() * fileCount);
}

BENCHMARK(ours)->Unit(benchmark::kMillisecond);
BENCHMARK(taglib)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // The "calls" mode reads every .mp3 in the given folder exactly once, so a system-call tracer
    // sees a single pass. Any word other than "ours" selects TagLib, and the exit code is 0 only
    // if every file gave a tag.
    if (argc == 4 && std::strcmp(argv[1], "calls") == 0) {
        QStringList list;
        const QDir folder(QString::fromLocal8Bit(argv[2]));
        for (const QString& name : folder.entryList({QStringLiteral("*.mp3")}))
            list.append(folder.filePath(name));
        const int found = std::strcmp(argv[3], "ours") == 0 ? readOurs(list) : readTagLib(list);
        return found == list.size() ? 0 : 1;
    }
    // The "make" mode only writes the 1,000 files into the given folder.
    if (argc == 3 && std::strcmp(argv[1], "make") == 0) {
        makeFiles(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // Otherwise the files are written to a temporary folder that is removed on exit.
    QTemporaryDir folder;
    makeFiles(folder.path());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
