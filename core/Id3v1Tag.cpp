#include "core/Id3v1Tag.h"

#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Blanks come off both ends of the whole field first; then the text ends at the first NUL.
QString field(QByteArrayView trailer, int offset, int length) {
    QByteArrayView bytes = trailer.sliced(offset, length);
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    while (end > begin && bytes[end - 1] == ' ')
        --end;
    bytes = bytes.sliced(begin, end - begin);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

} // namespace

std::optional<Id3v1Tag> parseId3v1(QByteArrayView trailer) {
    if (trailer.size() != id3v1Size || !trailer.startsWith("TAG"))
        return std::nullopt;
    Id3v1Tag tag;
    tag.title = field(trailer, 3, 30);
    tag.artist = field(trailer, 33, 30);
    tag.album = field(trailer, 63, 30);
    tag.year = field(trailer, 93, 4);
    tag.comment = field(trailer, 97, 30);
    tag.genre = static_cast<unsigned char>(trailer[127]);
    return tag;
}

std::optional<Id3v1Tag> readId3v1(const QString& path) {
    // Plain system calls: open, fstat, one read, close. Short ASCII paths need no conversion buffer
    // from the heap: this runs for every question.
    char shortName[512];
    QByteArray longName;
    const char* name = shortName;
    const bool ascii = path.size() < qsizetype(sizeof shortName) &&
                       std::all_of(path.begin(), path.end(),
                                   [](QChar c) { return c.unicode() < 0x80 && c.unicode() != 0; });
    if (ascii) {
        qsizetype i = 0;
        for (const QChar c : path)
            shortName[i++] = static_cast<char>(c.unicode());
        shortName[i] = '\0';
    } else {
        longName = QFile::encodeName(path);
        name = longName.constData();
    }
    // Never blocks: a named pipe or a device listed as a song opens without waiting for a writer,
    // and anything but a regular file is left unread.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    char trailer[id3v1Size];
    ssize_t got = -1;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= id3v1Size)
        got = ::pread(fd, trailer, id3v1Size, status.st_size - id3v1Size);
    ::close(fd);
    if (got != id3v1Size)
        return std::nullopt;
    return parseId3v1(QByteArrayView(trailer, id3v1Size));
}
