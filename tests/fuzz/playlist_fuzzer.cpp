// Feeds arbitrary bytes to the playlist readers (M3U, PLS, XSPF), as a playlist in a Windows or a
// POSIX folder.
#include "core/OtherPlaylists.h"
#include "core/PlaylistParser.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const QString folders[] = {QStringLiteral("D:\\lists\\"),
                                      QStringLiteral("/home/quiz/lists/"),
                                      QStringLiteral("\\\\server\\share\\"), QString()};
    const QString& folder = folders[data[0] % 4];
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const playlist::Result result = playlist::parseBytes(bytes, folder);
    // Reading the bytes directly must agree with reading the decoded text.
    const playlist::Result viaText = playlist::parse(playlist::decode(bytes), folder);
    if (result.outcome != viaText.outcome || result.names != viaText.names ||
        result.paths != viaText.paths || result.description != viaText.description)
        std::abort();
    if (result.names.size() != result.paths.size())
        std::abort();
    if (result.ok() && (result.paths.isEmpty() || result.paths.size() > playlist::maximumEntries))
        std::abort();
    if (!result.ok() && !result.paths.isEmpty())
        std::abort();
    for (const playlist::Result& other :
         {playlist::parsePls(bytes, folder), playlist::parseXspf(bytes, folder)}) {
        if (other.names.size() != other.paths.size() || (other.ok() && other.paths.isEmpty()) ||
            (!other.ok() && !other.paths.isEmpty()))
            std::abort();
    }
    (void)playlist::looksLikePls(bytes);
    (void)playlist::looksLikeXspf(bytes);
    // A file:// line names a POSIX path literally: a backslash there is part of a name.
    const bool fileUris = bytes.toLower().contains("file://");
    for (const QString& path : result.paths) {
        // A POSIX playlist never hands on a path with a backslash, except the kept network
        // and drive-letter paths and web addresses, all kept as written.
        if (!fileUris && folder.startsWith(QLatin1Char('/')) && path.contains(QLatin1Char('\\')) &&
            !playlist::isWebAddress(path) && !path.startsWith(QLatin1String("\\\\")) &&
            !(path.size() >= 2 && path.at(1) == QLatin1Char(':')))
            std::abort();
    }
    return 0;
}
