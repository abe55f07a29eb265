#include "platform/TagFileStream.h"

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tags and stream headers of usual songs lie within this much of either end; a file of both is
// read whole, in one go. A read elsewhere takes this much from where it begins, as TagLib reads on
// in small pieces.
constexpr int64_t headBytes = 16 * 1024;
constexpr int64_t tailBytes = 16 * 1024;
constexpr int64_t windowBytes = 16 * 1024;

// What the file holds at offset, as many bytes as it gives of count.
QByteArray readAt(int descriptor, int64_t offset, int64_t count) {
    QByteArray bytes(count, Qt::Uninitialized);
    int64_t got = 0;
    while (got < count) {
        const ssize_t read =
            ::pread(descriptor, bytes.data() + got, static_cast<size_t>(count - got),
                    static_cast<off_t>(offset + got));
        if (read <= 0)
            break;
        got += read;
    }
    bytes.truncate(got);
    return bytes;
}

} // namespace

TagFileStream::TagFileStream(const QByteArray& name) : m_name(name) {
    // Not held up by a pipe put where a song was a moment ago: only a regular file is read.
    m_descriptor = ::open(m_name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat status {};
    if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = -1;
        return;
    }
    m_size = status.st_size;
    if (m_size <= headBytes + tailBytes) {
        m_head = readAt(m_descriptor, 0, m_size);
        return;
    }
    m_head = readAt(m_descriptor, 0, headBytes);
    m_tailStart = m_size - tailBytes;
    m_tail = readAt(m_descriptor, m_tailStart, tailBytes);
}

TagFileStream::~TagFileStream() {
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

TagLib::FileName TagFileStream::name() const {
    return m_name.constData();
}

namespace {

const char* within(const QByteArray& bytes, int64_t start, int64_t position, int64_t count) {
    return position >= start && position + count <= start + bytes.size()
               ? bytes.constData() + (position - start)
               : nullptr;
}

} // namespace

const char* TagFileStream::buffered(int64_t position, int64_t count) const {
    if (const char* bytes = within(m_head, 0, position, count))
        return bytes;
    if (const char* bytes = within(m_tail, m_tailStart, position, count))
        return bytes;
    return within(m_window, m_windowStart, position, count);
}

TagLib::ByteVector TagFileStream::readBlock(unsigned long length) {
    if (m_descriptor < 0 || m_position >= m_size || length == 0)
        return TagLib::ByteVector();
    const int64_t count = std::min<int64_t>(static_cast<int64_t>(length), m_size - m_position);
    if (const char* bytes = buffered(m_position, count)) {
        m_position += count;
        return TagLib::ByteVector(bytes, static_cast<unsigned int>(count));
    }
    if (count < windowBytes) {
        m_windowStart = m_position;
        m_window = readAt(m_descriptor, m_position, std::min(windowBytes, m_size - m_position));
        if (const char* bytes = buffered(m_position, count)) {
            m_position += count;
            return TagLib::ByteVector(bytes, static_cast<unsigned int>(count));
        }
    }
    // A large block, or a file cut short meanwhile: what the file gives now.
    const QByteArray read = readAt(m_descriptor, m_position, count);
    m_position += read.size();
    return TagLib::ByteVector(read.constData(), static_cast<unsigned int>(read.size()));
}

// Read-only: nothing is ever written through it.
void TagFileStream::writeBlock(const TagLib::ByteVector&) {}
void TagFileStream::insert(const TagLib::ByteVector&, unsigned long, unsigned long) {}
void TagFileStream::removeBlock(unsigned long, unsigned long) {}
void TagFileStream::truncate(long) {}

bool TagFileStream::readOnly() const {
    return true;
}

bool TagFileStream::isOpen() const {
    return m_descriptor >= 0;
}

void TagFileStream::seek(long offset, Position p) {
    const int64_t from = p == Beginning ? 0 : p == Current ? m_position : m_size;
    m_position = std::max<int64_t>(0, from + offset);
}

long TagFileStream::tell() const {
    return static_cast<long>(m_position);
}

long TagFileStream::length() {
    return static_cast<long>(m_size);
}
