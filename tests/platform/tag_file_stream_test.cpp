/*
 * Checks that a TagFileStream opened on a path hands TagLib exactly the file's own bytes for any
 * run of seeks and reads, and that a missing path, a pipe or a folder leaves it unopened and
 * empty. The first test writes seeded noise of several sizes and follows every seek with a local
 * position, clamped at zero. Each readBlock is compared with the matching slice of the content.
 * Reads at or past the end must give nothing, and tell must move by exactly the bytes returned.
 */
#include "platform/TagFileStream.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

namespace {

QByteArray noise(int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    // Seed 7 gives the same bytes every run, so a failure repeats. Random content makes a slice
    // read from the wrong offset almost surely differ.
    QRandomGenerator random(7);
    for (char& byte : bytes)
        byte = static_cast<char>(random.bounded(256));
    return bytes;
}

// Turns a TagLib vector into a QByteArray so that EXPECT_EQ can compare it with slices of the
// content.
QByteArray bytesOf(const TagLib::ByteVector& vector) {
    return QByteArray(vector.data(), static_cast<qsizetype>(vector.size()));
}

} // namespace

// Whatever TagLib asks, in whatever order, it gets the file's own bytes: from the head and tail
// read as it opens, from the few kilobytes brought with a read elsewhere, or from the file.
TEST(TagFileStream, EveryReadGivesTheFilesOwnBytes) {
    // One seek and then one read. The offset counts from the given origin, as TagLib's
    // IOStream::seek takes it.
    struct Step {
        const char* what;
        long offset;
        TagLib::IOStream::Position from;
        unsigned long length;
    };
    const Step steps[] = {
        {"the header", 0, TagLib::IOStream::Beginning, 10},
        {"on in the head", 0, TagLib::IOStream::Current, 4000},
        {"across the head's end", 16000, TagLib::IOStream::Beginning, 1000},
        {"on from there", 0, TagLib::IOStream::Current, 1024},
        {"a small read in the middle", 50000, TagLib::IOStream::Beginning, 100},
        {"next to it", 20, TagLib::IOStream::Current, 3000},
        {"a large block", 30000, TagLib::IOStream::Beginning, 40000},
        {"an ID3v1 tag", -128, TagLib::IOStream::End, 128},
        {"a footer before it", -160, TagLib::IOStream::End, 32},
        {"the last page, backwards", -5000, TagLib::IOStream::End, 4096},
        {"past the end", -10, TagLib::IOStream::End, 100},
        {"at the end", 0, TagLib::IOStream::End, 10},
        {"beyond the end", 50, TagLib::IOStream::End, 10},
        {"back to the start", 0, TagLib::IOStream::Beginning, 64},
    };
    ScratchFolder folder;
    // The sizes put the steps inside, across or beyond the end of the file. With 5000 bytes, the
    // read at 16000 lies past the end and must be empty.
    for (const int size : {100000, 5000, 20000, 40000}) {
        SCOPED_TRACE(size);
        const QByteArray content = noise(size);
        const QString path = folder.write(QStringLiteral("file-%1.mp3").arg(size), content);
        TagFileStream stream(QFile::encodeName(path));
        ASSERT_TRUE(stream.isOpen());
        EXPECT_TRUE(stream.readOnly());
        EXPECT_EQ(stream.length(), size);
        EXPECT_EQ(QByteArray(stream.name()), QFile::encodeName(path));
        long position = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            const long base = step.from == TagLib::IOStream::Beginning ? 0
                              : step.from == TagLib::IOStream::Current ? position
                                                                       : size;
            // A seek before the start is expected to stop at 0. With 5000 bytes, "the last page,
            // backwards" is -5000 from the end, so it lands on 0 and reads 4096 bytes.
            position = std::max(0L, base + step.offset);
            stream.seek(step.offset, step.from);
            ASSERT_EQ(stream.tell(), position);
            // mid clips at the end. With 100000 bytes, "past the end" starts at 99990 and yields
            // 10 bytes, not 100.
            const QByteArray expected =
                position >= size ? QByteArray() : content.mid(position, long(step.length));
            EXPECT_EQ(bytesOf(stream.readBlock(step.length)), expected);
            // Advancing by what was returned keeps a short read at the end at tell() == size.
            position += expected.size();
            EXPECT_EQ(stream.tell(), position);
        }
    }
}

// Missing, or no regular file (a pipe that would wait for a writer forever, a folder): not open,
// at once.
TEST(TagFileStream, WhatIsNoReadableFileIsNotOpenAndGivesNothing) {
    ScratchFolder folder;
    const QString pipe = folder.path(QStringLiteral("pipe.mp3"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A pipe opened for reading would block until some writer appears, so a stream that tried it
    // would hang the test instead of failing.
    for (const QString& path : {QStringLiteral("/nonexistent/song.mp3"), pipe, folder.folder()}) {
        SCOPED_TRACE(path.toStdString());
        TagFileStream stream(QFile::encodeName(path));
        EXPECT_FALSE(stream.isOpen());
        EXPECT_TRUE(stream.readBlock(100).isEmpty());
    }
}
