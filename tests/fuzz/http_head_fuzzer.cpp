// Feeds arbitrary bytes, as a phone-server client could send them, to the request head reader.
#include "core/HttpRequestHead.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView received(reinterpret_cast<const char*>(data),
                                  static_cast<qsizetype>(size));
    qsizetype length = 0;
    const http::HeadScan scan = http::scanHead(received, &length);
    if (scan == http::HeadScan::TooLarge && received.size() < http::maximumHeadBytes)
        std::abort();
    if (scan != http::HeadScan::Complete)
        return 0;
    // A whole head ends with its empty line and never reaches past the limit.
    if (length > http::maximumHeadBytes || !received.first(length).endsWith("\r\n\r\n"))
        std::abort();
    const http::RequestHead request = http::parseRequestHead(received.first(length));
    if (request.valid) {
        if (request.method.isEmpty() || !request.path.startsWith('/') ||
            request.path.contains(' ') || request.tooManyFields)
            std::abort();
    }
    return 0;
}
