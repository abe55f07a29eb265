// Feeds arbitrary trailers to the ID3v1 tag reader.
#include "core/Id3v1Tag.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // Only the last id3v1Size bytes are read, or the whole input if it is shorter, since the tag
    // sits at a file's end.
    const std::optional<Id3v1Tag> tag = parseId3v1(bytes.right(id3v1Size));
    if (tag) {
        // A tag is accepted only when that block starts with its marker.
        if (!bytes.right(id3v1Size).startsWith("TAG"))
            std::abort();
        // No field exceeds its fixed ID3v1 width.
        if (tag->title.size() > 30 || tag->artist.size() > 30 || tag->album.size() > 30 ||
            tag->year.size() > 4 || tag->comment.size() > 30)
            std::abort();
        // NUL padding is never kept in title or comment.
        if (tag->title.contains(QChar(0)) || tag->comment.contains(QChar(0)))
            std::abort();
    }
    return 0;
}
