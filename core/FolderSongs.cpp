#include "core/FolderSongs.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <array>

namespace folder {

bool isAudioFileName(QStringView name) {
    static constexpr std::array<QLatin1StringView, 16> extensions = {
        QLatin1StringView(".mp3"), QLatin1StringView(".flac"), QLatin1StringView(".ogg"),
        QLatin1StringView(".oga"), QLatin1StringView(".opus"), QLatin1StringView(".m4a"),
        QLatin1StringView(".mp4"), QLatin1StringView(".aac"),  QLatin1StringView(".wav"),
        QLatin1StringView(".wma"), QLatin1StringView(".aif"),  QLatin1StringView(".aiff"),
        QLatin1StringView(".ape"), QLatin1StringView(".wv"),   QLatin1StringView(".mpc"),
        QLatin1StringView(".spx")};
    for (const QLatin1StringView extension : extensions) {
        if (name.size() > extension.size() && name.endsWith(extension, Qt::CaseInsensitive))
            return true;
    }
    return false;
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
