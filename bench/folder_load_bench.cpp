// A music folder of 20,000 tagged files (MP3, FLAC, Ogg Vorbis) in 200 subfolders: from choosing it
// to Start! enabled, through the loading window (the walk, then the tags on every core), against a
// plain single-threaded TagLib::FileRef loop over the same files, in the same run, warm cache; the
// same once with the files dropped from the page cache (posix_fadvise); the resident memory the
// loaded library adds.
// Usage: folder_load_bench [memory] (memory: a fresh process measures the loaded library alone).
#include "bench/BenchFiles.h"
#include "core/FolderSongs.h"
#include "core/QuizSetup.h"
#include "platform/SongFileCache.h"
#include "ui/wizard/LoadingWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int songCount = 20000;
constexpr int folderCount = 200;

// Copies of the test fixtures, each with tags of its own.
QStringList makeLibrary(const QString& root, const QString& fixtures) {
    const QString kinds[] = {QStringLiteral("id3v2.mp3"), QStringLiteral("song.flac"),
                             QStringLiteral("vorbis.ogg")};
    QStringList made;
    for (int i = 0; i < songCount; ++i) {
        const QString& kind = kinds[i % 3];
        const QString folder =
            root + QStringLiteral("/Artist %1/Album %2").arg(i % 40).arg(i % folderCount);
        QDir().mkpath(folder);
        const QString path = folder + QStringLiteral("/%1 Song%2")
                                          .arg(i, 5, 10, QLatin1Char('0'))
                                          .arg(kind.mid(kind.lastIndexOf(QLatin1Char('.'))));
        QFile::copy(fixtures + kind, path);
        TagLib::FileRef file(QFile::encodeName(path).constData(), false);
        if (!file.isNull() && file.tag()) {
            file.tag()->setTitle(TagLib::String(("Title " + std::to_string(i)).c_str()));
            file.tag()->setArtist(TagLib::String(("Artist " + std::to_string(i % 500)).c_str()));
            file.tag()->setYear(1950 + i % 70);
            file.save();
        }
        made.append(path);
    }
    return made;
}

void dropFromCache(const QStringList& paths) {
    for (const QString& path : paths) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    }
}

// The peer: FileRef as it comes (its audio properties read too), or the tags alone.
double plainLoopMs(const QStringList& paths, bool audioProperties = true) {
    QElapsedTimer clock;
    clock.start();
    int titled = 0;
    for (const QString& path : paths) {
        const TagLib::FileRef file(QFile::encodeName(path).constData(), audioProperties,
                                   TagLib::AudioProperties::Fast);
        if (!file.isNull() && file.tag() && !file.tag()->title().isEmpty())
            ++titled;
    }
    if (titled != paths.size())
        std::printf("plain loop: only %d of %lld files titled\n", titled,
                    static_cast<long long>(paths.size()));
    return clock.nsecsElapsed() / 1e6;
}

// From the second tick (the moment the folder is read) to Start! enabled.
double loadMs(QuizSetup& setup, SongList* loaded = nullptr, SongFileCache* cache = nullptr) {
    auto* loading = new LoadingWindow(setup);
    loading->setSongFileCache(cache);
    auto* start = loading->findChild<QPushButton*>();
    loading->loadTick();
    QElapsedTimer clock;
    clock.start();
    loading->loadTick();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (start->isEnabled())
            loop.quit();
    });
    check.start(2);
    loop.exec();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (loaded)
        QObject::connect(loading, &LoadingWindow::startRequested, loading,
                         [&](const SongList& list) { *loaded = list; });
    start->click();
    delete loading;
    return ms;
}

// From Stop, pressed while the tags are read, to the settings step.
double stopMs(QuizSetup& setup) {
    const QString folder = setup.settings().playlistPath;
    setup.begin(QuizSettings{});
    setup.setPlaylist(folder);
    setup.finishSettings();
    auto* loading = new LoadingWindow(setup);
    loading->loadTick();
    loading->loadTick();
    QPushButton* stop = nullptr;
    for (QPushButton* button : loading->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Stop"))
            stop = button;
    // Well into the reading.
    QEventLoop wait;
    QTimer::singleShot(300, &wait, &QEventLoop::quit);
    wait.exec();
    QElapsedTimer clock;
    clock.start();
    bool back = false;
    QObject::connect(&setup, &QuizSetup::stepChanged, loading,
                     [&] { back = setup.step() == QuizSetup::Step::Settings; });
    stop->click();
    const double ms = clock.nsecsElapsed() / 1e6;
    delete loading;
    return back ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString fixtures = QStringLiteral(VELKORA_TAG_FIXTURES "/");
    QTemporaryDir root;
    const QStringList paths = makeLibrary(root.path(), fixtures);
    QuizSetup setup;
    setup.setPlaylist(root.path());

    if (argc > 1 && std::strcmp(argv[1], "memory") == 0) {
        const long before = benchfiles::residentKilobytes();
        SongList songs;
        loadMs(setup, &songs);
        std::printf("memory: a loaded library of %lld songs %.1f MB resident\n",
                    static_cast<long long>(songs.paths.size()),
                    (benchfiles::residentKilobytes() - before) / 1024.0);
        return 0;
    }
    // Warm both readers' cache, then alternate them.
    plainLoopMs(paths);
    std::vector<double> plain;
    std::vector<double> load;
    for (int round = 0; round < 3; ++round) {
        plain.push_back(plainLoopMs(paths));
        load.push_back(loadMs(setup));
    }
    std::sort(plain.begin(), plain.end());
    std::sort(load.begin(), load.end());
    std::printf("folder: %d files in %d folders; plain TagLib loop %.0f ms; choosing the folder to "
                "Start! %.0f ms (medians of 3, warm cache); %.2fx\n",
                songCount, folderCount, plain[1], load[1], plain[1] / load[1]);
    std::printf("folder: plain TagLib loop without audio properties %.0f ms\n",
                plainLoopMs(paths, false));
    // Loaded again, unchanged: found in the cache of what was read.
    SongFileCache cache;
    loadMs(setup, nullptr, &cache);
    std::vector<double> again;
    for (int round = 0; round < 3; ++round)
        again.push_back(loadMs(setup, nullptr, &cache));
    std::sort(again.begin(), again.end());
    std::printf("folder loaded again unchanged: %.0f ms (median of 3, %lld files in the cache)\n",
                again[1], static_cast<long long>(cache.size()));
    // A new run of the program: what an earlier run read, on disk. The cache is opened as the
    // program starts, here within the time measured.
    QTemporaryDir cacheFolder;
    const QString cacheFile = cacheFolder.filePath(QStringLiteral("library.sqlite"));
    {
        SongFileCache earlier;
        earlier.open(cacheFile);
        loadMs(setup, nullptr, &earlier);
        earlier.flush();
    }
    std::vector<double> newRun;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer clock;
        clock.start();
        SongFileCache remembered;
        remembered.open(cacheFile);
        loadMs(setup, nullptr, &remembered);
        newRun.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(newRun.begin(), newRun.end());
    std::printf("folder unchanged, in a new run of the program (its cache read from disk, opened "
                "within the time): %.0f ms to Start! (median of 3)\n",
                newRun[1]);
    std::vector<double> stops;
    for (int round = 0; round < 5; ++round)
        stops.push_back(stopMs(setup));
    std::sort(stops.begin(), stops.end());
    std::printf("stop while reading: back in the settings in %.1f ms (slowest of 5)\n",
                stops.back());
    dropFromCache(paths);
    const double coldPlain = plainLoopMs(paths);
    dropFromCache(paths);
    const double coldLoad = loadMs(setup);
    std::printf("folder, cold cache: plain TagLib loop %.0f ms; choosing the folder to Start! "
                "%.0f ms\n",
                coldPlain, coldLoad);
    return 0;
}
