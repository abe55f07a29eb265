// Feeds arbitrary frames, at arbitrary moments, to what the phone channel does with a message: the
// press reader, the lobby's join reader and the message allowance.
#include "core/PhoneProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    phone::MessageAllowance allowance;
    qint64 now = 0;
    qint64 first = -1;
    int allowed = 0;
    // Frames: one byte of time step (ms), one byte of length, then the frame's bytes.
    size_t at = 0;
    while (at + 2 <= size) {
        now += data[at];
        const size_t length = std::min<size_t>(data[at + 1] * 2u, size - at - 2);
        const QByteArray frame(reinterpret_cast<const char*>(data + at + 2),
                               static_cast<qsizetype>(length));
        at += 2 + length;
        const int answer = phone::parsePress(frame);
        if (answer < 0 || answer > 4)
            std::abort();
        if (answer != 0) {
            // Whatever counts as a press is a small JSON object holding exactly that press.
            if (frame.size() > phone::maximumMessageBytes)
                std::abort();
            const QJsonObject object = QJsonDocument::fromJson(frame).object();
            if (object.size() != 1 || object.value(QLatin1String("press")).toInt() != answer)
                std::abort();
        }
        // A join is never also a press; its name is one short plain line, its team one offered.
        if (const std::optional<phone::JoinRequest> join = phone::parseJoin(frame)) {
            if (answer != 0 || join->name.size() > phone::maximumNameLength ||
                join->name != join->name.simplified() || join->team < 0 || join->team > teams::most)
                std::abort();
            for (const QChar c : join->name) {
                if (c.category() == QChar::Other_Control)
                    std::abort();
            }
        }
        if (first < 0)
            first = now;
        if (allowance.take(now))
            ++allowed;
        // Never more than the burst plus what the time since the first message earned.
        if (allowed > phone::MessageAllowance::burst +
                          (now - first) * phone::MessageAllowance::perSecond / 1000 + 1)
            std::abort();
    }
    return 0;
}
