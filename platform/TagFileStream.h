#pragma once

#include <QByteArray>

#include <taglib/tiostream.h>

#include <cstdint>

// A song file for TagLib to read, opened read-only. Its head and its tail, where TagLib looks for
// tags and stream headers, are read once as it opens, and a small read elsewhere brings the next
// few kilobytes with it: TagLib's many small reads and seeks cost few system calls.
class TagFileStream final : public TagLib::IOStream {
public:
    explicit TagFileStream(const QByteArray& name);
    ~TagFileStream() override;
    TagFileStream(const TagFileStream&) = delete;
    TagFileStream& operator=(const TagFileStream&) = delete;

    TagLib::FileName name() const override;
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector& data) override;
    void insert(const TagLib::ByteVector& data, unsigned long start = 0,
                unsigned long replace = 0) override;
    void removeBlock(unsigned long start = 0, unsigned long length = 0) override;
    bool readOnly() const override;
    bool isOpen() const override;
    void seek(long offset, Position p = Beginning) override;
    long tell() const override;
    long length() override;
    void truncate(long length) override;

private:
    // What [position, position + count) of the file is, if one of the buffers holds all of it.
    const char* buffered(int64_t position, int64_t count) const;

    QByteArray m_name;
    int m_descriptor = -1;
    int64_t m_size = 0;
    int64_t m_position = 0;
    QByteArray m_head;
    int64_t m_tailStart = 0;
    QByteArray m_tail;
    int64_t m_windowStart = 0;
    QByteArray m_window;
};
