#include "core/FolderSongs.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>

namespace folder {

namespace {

// What libavformat, which plays the songs, demuxes as audio: compressed and lossless formats,
// containers, chip tunes and tracker modules.
constexpr const char* audioExtensions[] = {
    "3g2",  "3gp", "669",  "aac",  "ac3",  "adts",   "aif",  "aifc", "aiff", "amf", "amr", "ape",
    "asf",  "au",  "awb",  "ay",   "bwf",  "caf",    "dff",  "dmf",  "dsf",  "dsm", "dts", "dtshd",
    "eac3", "ec3", "far",  "flac", "gbs",  "gdm",    "gsm",  "hes",  "imf",  "it",  "j2b", "kss",
    "m4a",  "m4b", "m4r",  "mdl",  "med",  "mka",    "mlp",  "mo3",  "mod",  "mp+", "mp1", "mp2",
    "mp3",  "mp4", "mpc",  "mpga", "mptm", "mt2",    "mtm",  "nsf",  "nsfe", "oga", "ogg", "ofr",
    "ofs",  "okt", "opus", "psm",  "ptm",  "ra",     "rf64", "rm",   "s3m",  "sap", "shn", "snd",
    "spc",  "spx", "stm",  "tak",  "thd",  "truehd", "tta",  "ult",  "umx",  "vgm", "vgz", "voc",
    "vqf",  "w64", "wav",  "wave", "weba", "webm",   "wma",  "wv",   "xm",   "m1a", "m2a"};

} // namespace

bool isAudioFileName(QStringView name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || name.size() - dot - 1 > 6)
        return false;
    char extension[8] = {};
    for (qsizetype i = dot + 1; i < name.size(); ++i) {
        const char16_t c = name.at(i).toLower().unicode();
        if (c > 0x7f)
            return false;
        extension[i - dot - 1] = static_cast<char>(c);
    }
    return std::any_of(std::begin(audioExtensions), std::end(audioExtensions),
                       [&](const char* known) { return std::strcmp(known, extension) == 0; });
}

namespace {

void walk(const QString& path, QSet<QString>& entered, QStringList& songs,
          const std::atomic<bool>& stop, std::atomic<int>& found) {
    // The real folder behind any links: a folder reached twice is not entered again.
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty() || entered.contains(real))
        return;
    entered.insert(real);
    const QDir dir(path);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name | QDir::DirsLast);
    for (const QFileInfo& entry : entries) {
        if (stop.load(std::memory_order_relaxed))
            return;
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        if (entry.isDir()) {
            walk(entry.filePath(), entered, songs, stop, found);
        } else if (entry.isFile() && isAudioFileName(entry.fileName())) {
            songs.append(entry.filePath());
            found.fetch_add(1, std::memory_order_relaxed);
        }
    }
}

} // namespace

QStringList audioFilesUnder(const QString& root, const std::atomic<bool>& stop,
                            std::atomic<int>& found) {
    QSet<QString> entered;
    QStringList songs;
    walk(root, entered, songs, stop, found);
    return songs;
}

} // namespace folder
