#include "core/FolderSongs.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <sys/stat.h>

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

QStringList audioNamePatterns() {
    QStringList patterns;
    patterns.reserve(static_cast<qsizetype>(std::size(audioExtensions)));
    for (const char* extension : audioExtensions)
        patterns.append(QStringLiteral("*.") + QLatin1String(extension));
    return patterns;
}

namespace {

struct Entry {
    QString name;
    QByteArray path;
};

// Every entry is looked at by its directory record; only links and file systems that do not say
// what an entry is cost a stat. No QFileInfo per file: a big library has tens of thousands.
void walk(const QByteArray& path, const QString& folderName, QSet<std::pair<dev_t, ino_t>>& entered,
          QStringList& songs, const std::atomic<bool>& stop, std::atomic<int>& found) {
    // The real folder behind any links: a folder reached twice is not entered again.
    struct stat status {};
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode))
        return;
    if (entered.contains({status.st_dev, status.st_ino}))
        return;
    entered.insert({status.st_dev, status.st_ino});
    DIR* dir = ::opendir(path.constData());
    if (!dir)
        return;
    std::vector<Entry> files;
    std::vector<Entry> folders;
    while (const dirent* record = ::readdir(dir)) {
        if (record->d_name[0] == '.')
            continue; // hidden, and "." and ".."
        Entry entry{QFile::decodeName(record->d_name), QByteArray()};
        unsigned char type = record->d_type;
        if (type == DT_DIR || type == DT_LNK || type == DT_UNKNOWN)
            entry.path = path + '/' + record->d_name;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            struct stat target {};
            if (::stat(entry.path.constData(), &target) != 0)
                continue;
            type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        if (type == DT_DIR)
            folders.push_back(std::move(entry));
        else if (type == DT_REG && isAudioFileName(entry.name))
            files.push_back(std::move(entry));
        // The walk must not be held up by a huge folder of other files: it can be stopped.
        if (stop.load(std::memory_order_relaxed))
            break;
    }
    ::closedir(dir);
    const auto byName = [](const Entry& a, const Entry& b) { return a.name < b.name; };
    std::sort(files.begin(), files.end(), byName);
    std::sort(folders.begin(), folders.end(), byName);
    const QString prefix = folderName + QLatin1Char('/');
    for (const Entry& file : files) {
        if (stop.load(std::memory_order_relaxed))
            return;
        songs.append(prefix + file.name);
    }
    found.fetch_add(static_cast<int>(files.size()), std::memory_order_relaxed);
    for (const Entry& folder : folders) {
        if (stop.load(std::memory_order_relaxed))
            return;
        walk(folder.path, prefix + folder.name, entered, songs, stop, found);
    }
}

} // namespace

QStringList audioFilesUnder(const QString& root, const std::atomic<bool>& stop,
                            std::atomic<int>& found) {
    QSet<std::pair<dev_t, ino_t>> entered;
    QStringList songs;
    QString folderName = root;
    while (folderName.size() > 1 && folderName.endsWith(QLatin1Char('/')))
        folderName.chop(1);
    walk(QFile::encodeName(folderName), folderName, entered, songs, stop, found);
    return songs;
}

} // namespace folder
