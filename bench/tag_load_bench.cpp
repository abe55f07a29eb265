// The load's tag reading against a plain single-threaded TagLib loop, in the same run, over
// 32,767 MP3 files with ID3v2 tags (title, artist, year, genre); the loading window's repaints
// meanwhile; the time of a "Look for" draw; the resident memory of the tags.
#include "bench/BenchFiles.h"
#include "core/AnswerChoice.h"
#include "core/PlaylistLoading.h"
#include "core/QuizSettings.h"
#include "core/QuizSetup.h"
#include "core/RandomNumbers.h"
#include "platform/TagScanner.h"
#include "ui/wizard/LoadingWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <vector>

namespace {

// Builds one ID3v2.3 text frame: a four-byte id, a 32-bit size of the body, two zero flag bytes,
// then the body. For "Title 5" the body is 8 bytes, so the size bytes are 00 00 00 08.
QByteArray frame(const char* id, const QByteArray& text) {
    const QByteArray body = '\0' + text; // ISO-8859-1
    QByteArray bytes(id, 4);
    const auto size = static_cast<quint32>(body.size());
    // A plain big-endian size, most significant byte first, not synchsafe.
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes += char((size >> shift) & 0xFF);
    bytes += QByteArray(2, '\0');
    return bytes + body;
}

// ID3v2.3 with title, artist, year and genre, then real MP3 frames.
QByteArray taggedMp3(int number) {
    const QByteArray frames = frame("TIT2", "Title " + QByteArray::number(number)) +
                              frame("TPE1", "Artist " + QByteArray::number(number % 500)) +
                              frame("TYER", QByteArray::number(1950 + number % 70)) +
                              frame("TCON", "Genre " + QByteArray::number(number % 40));
    // "ID3", version 3.0, no flags.
    QByteArray header("ID3\x03\x00\x00", 6);
    const auto size = static_cast<quint32>(frames.size());
    // The tag size as four synchsafe 7-bit bytes, most significant first: 200 bytes gives 00 00 01
    // 48.
    for (int shift = 21; shift >= 0; shift -= 7)
        header += char((size >> shift) & 0x7F);
    // A little over a second of audio: a shorter file is no song.
    return header + frames + benchfiles::mp3WithTag(40, number).chopped(128);
}

// Counts the loading window's paints and the longest gap between two of them.
class PaintWatch : public QObject {
public:
    // Paint events only. The first paint just starts the clock; each later one keeps the longest
    // interval. Returning false lets the paint go ahead.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (clock.isValid())
                longest = std::max(longest, clock.restart());
            else
                clock.start();
            ++paints;
        }
        return false;
    }
    QElapsedTimer clock;
    // restart() returns milliseconds, so longest is in ms.
    qint64 longest = 0;
    int paints = 0;
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int songs = 32767;
    QTemporaryDir folder;
    QStringList paths;
    // An extended M3U list in which every entry is titled "Song i" on its EXTINF line.
    QByteArray list = "#EXTM3U\n";
    for (int i = 0; i < songs; ++i) {
        const QString path = folder.filePath(QStringLiteral("%1.mp3").arg(i));
        benchfiles::write(path, taggedMp3(i));
        paths.append(path);
        list += "#EXTINF:1,Song " + QByteArray::number(i) + "\n" + QFile::encodeName(path) + "\n";
    }
    benchfiles::write(folder.filePath(QStringLiteral("all.m3u")), list);
    if (argc > 1 && std::strcmp(argv[1], "memory") == 0) {
        // A fresh process: the playlist loaded, then its tags read and indexed.
        QuizSettings settings;
        settings.playlistPath = folder.filePath(QStringLiteral("all.m3u"));
        QStringList listed;
        QStringList names;
        loadPlaylist(settings.playlistPath, listed, names);
        // Resident size after the playlist alone; subtracting it later leaves only what the tags
        // and index add.
        const long without = benchfiles::residentKilobytes();
        TagScanner scanner;
        scanner.start(listed);
        // Polls every 5 ms until the scanner reports that it has finished.
        while (!scanner.isFinished())
            QThread::msleep(5);
        QCoreApplication::processEvents();
        const std::vector<SongTags> tags = scanner.takeTags();
        const SongIndex index(tags);
        std::printf("memory: tags and index of %zu songs %.1f MB resident\n", tags.size(),
                    (benchfiles::residentKilobytes() - without) / 1024.0);
        return 0;
    }
    // Warm cache for both readers.
    for (const QString& path : paths)
        TagLib::FileRef(QFile::encodeName(path).constData(), false);

    QElapsedTimer clock;
    int withYear = 0;
    // One plain pass over all the files. It returns microseconds per file: 3.2767 s over 32767
    // files gives 100 us. withYear counts the files whose tag has a year.
    auto plainLoop = [&] {
        clock.restart();
        withYear = 0;
        // The peer reads the audio properties too (TagLib's fast estimate), as the load does.
        for (const QString& path : paths) {
            const TagLib::FileRef file(QFile::encodeName(path).constData(), true,
                                       TagLib::AudioProperties::Fast);
            if (!file.isNull() && file.tag() && file.tag()->year() > 0)
                ++withYear;
        }
        return static_cast<double>(clock.nsecsElapsed()) / 1e3 / songs;
    };
    clock.start();

    QuizSetup setup;
    setup.setPlaylist(folder.filePath(QStringLiteral("all.m3u")));
    PaintWatch watch;
    std::vector<double> plain;
    std::vector<double> load;
    std::vector<SongTags> tags;
    const long before = benchfiles::residentKilobytes();
    qint64 longestGap = 0;
    int paints = 0;
    // Three rounds alternate the plain loop and the load so both see similar machine conditions.
    // The median of three is the middle value, index 1.
    for (int round = 0; round < 3; ++round) {
        plain.push_back(plainLoop());
        // The watch is reset so it only counts paints of this round's window.
        watch.clock.invalidate();
        watch.longest = 0;
        watch.paints = 0;
        auto* loading = new LoadingWindow(setup);
        // The first QLabel and QPushButton found are taken as the status label and the Start
        // button.
        QLabel* status = loading->findChild<QLabel*>();
        auto* start = loading->findChild<QPushButton*>();
        status->installEventFilter(&watch);
        loading->show();
        loading->loadTick();
        // The clock starts after the first tick, so the load time covers the second tick until
        // Start is enabled.
        clock.restart();
        loading->loadTick(); // the list, then the tags
        rusage mainBefore{};
        // RUSAGE_THREAD measures only this thread's CPU, user and system, not the scanner's
        // threads.
        getrusage(RUSAGE_THREAD, &mainBefore);
        // The program's own event loop runs meanwhile, as in a game's wizard.
        int spins = 0;
        QEventLoop loop;
        QTimer check;
        // Every 10 ms it checks whether Start is enabled and quits the loop when it is. spins
        // counts these wake-ups.
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            ++spins;
            if (start->isEnabled())
                loop.quit();
        });
        check.start(10);
        loop.exec();
        rusage mainAfter{};
        getrusage(RUSAGE_THREAD, &mainAfter);
        // Seconds times 1e6 plus microseconds, for user and system time together, then divided by
        // 1e3 to give milliseconds.
        std::printf("main thread meanwhile: %d wake-ups, %.0f ms of CPU\n", spins,
                    ((mainAfter.ru_utime.tv_sec - mainBefore.ru_utime.tv_sec) * 1e6 +
                     (mainAfter.ru_utime.tv_usec - mainBefore.ru_utime.tv_usec) +
                     (mainAfter.ru_stime.tv_sec - mainBefore.ru_stime.tv_sec) * 1e6 +
                     (mainAfter.ru_stime.tv_usec - mainBefore.ru_stime.tv_usec)) /
                        1e3);
        load.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e3 / songs);
        status->removeEventFilter(&watch);
        // Start! hands the songs and their tags on.
        QObject::connect(loading, &LoadingWindow::startRequested, loading,
                         [&](const SongList& list) { tags = list.tags; });
        start->click();
        // Each round builds a fresh window.
        delete loading;
        longestGap = std::max(longestGap, watch.longest);
        paints += watch.paints;
    }
    std::sort(plain.begin(), plain.end());
    std::sort(load.begin(), load.end());
    const double plainMicros = plain[1];
    const double loadMicros = load[1];
    // The index is built from the tags of the last round.
    const SongIndex index(tags);
    const long after = benchfiles::residentKilobytes();

    // Reseeding makes the draws repeat from run to run.
    randomizeWithSeed(1);
    double slowest = 0;
    for (const AnswerChoice choice :
         {AnswerChoice::SameYear, AnswerChoice::SameGenre, AnswerChoice::SameYearAndGenre}) {
        // Three choices of 2000 draws each: the 6,000 in the printed line. The slowest one is
        // kept, in ms.
        for (int i = 0; i < 2000; ++i) {
            clock.restart();
            index.wrongAnswers(static_cast<int>(rnd() * songs), songs - 1, choice, rnd);
            slowest = std::max(slowest, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        }
    }

    // A factor above 1 means the load is faster than the plain loop.
    std::printf("tags: %d songs, %d with a year; plain TagLib loop %.2f us/file; load %.2f us/file "
                "(%d threads); %.2fx faster (medians of 3 alternating runs)\n",
                songs, withYear, plainMicros, loadMicros, QThread::idealThreadCount(),
                plainMicros / loadMicros);
    std::printf("repaint: %d paints of the loading window, longest gap %lld ms\n", paints,
                static_cast<long long>(longestGap));
    std::printf("draw: slowest Look-for draw of 6,000 %.3f ms\n", slowest);
    Q_UNUSED(before);
    Q_UNUSED(after);
    return 0;
}
