/*
 * Reads the fixed-size ID3v1 trailer at the end of a music file and splits it into text fields and
 * a genre byte. readId3v1 does the raw file reading, and parseId3v1 checks the size and the "TAG"
 * marker before cutting fields at fixed offsets.
 */
#include "Id3v1Tag.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Blanks come off both ends of the whole field first; then the text ends at the first NUL.
QString field(const QByteArray& trailer, int offset, int length)
{
    // Example: "Song  " followed by NULs keeps "Song  ", because the blanks are not at the end of
    // the whole field; a field of "  Song" becomes "Song".
    QByteArray bytes = trailer.mid(offset, length);
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && bytes[begin] == ' ')
        ++begin;
    while (end > begin && bytes[end - 1] == ' ')
        --end;
    bytes = bytes.mid(begin, end - begin);
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    return QString::fromLatin1(bytes);
}

} // namespace

std::optional<Id3v1Tag> parseId3v1(const QByteArray& trailer)
{
    // A trailer of the wrong size, or one without "TAG", gives no tag.
    if (trailer.size() != id3v1Size || !trailer.startsWith("TAG"))
        return std::nullopt;
    Id3v1Tag tag;
    tag.title = field(trailer, 3, 30);
    tag.artist = field(trailer, 33, 30);
    tag.album = field(trailer, 63, 30);
    tag.year = field(trailer, 93, 4);
    tag.comment = field(trailer, 97, 30);
    // The cast through unsigned char keeps the genre in 0..255.
    tag.genre = static_cast<unsigned char>(trailer[127]);
    return tag;
}

std::optional<Id3v1Tag> readId3v1(const QString& path)
{
    // Plain system calls: open, seek, one read, close.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray trailer(id3v1Size, Qt::Uninitialized);
    ssize_t got = -1;
    // In a file shorter than the trailer the seek fails, got stays -1 and no tag is returned.
    if (::lseek(fd, -id3v1Size, SEEK_END) >= 0)
        got = ::read(fd, trailer.data(), id3v1Size);
    ::close(fd);
    // A short read also gives no tag.
    if (got != id3v1Size)
        return std::nullopt;
    return parseId3v1(trailer);
}
