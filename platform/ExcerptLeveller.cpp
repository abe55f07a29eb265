/*
 * Turns an excerpt's measured loudness and peak into a gain in one of two ways: on one background
 * worker whose result arrives as a queued signal, or on the calling thread within a time budget.
 * Both go through gainOfExcerpt, which gives NaN when measuring fails.
 */
#include "platform/ExcerptLeveller.h"

#include "core/EvenLoudness.h"
#include "platform/LoudnessMeter.h"

#include <cmath>
#include <future>
#include <limits>
#include <memory>

namespace {

float gainOfExcerpt(const QString& path, double startSeconds, double seconds,
                    const std::atomic<bool>& stop) {
    const auto excerpt = measureExcerpt(path, startSeconds, seconds, stop);
    return excerpt ? loudness::gainForExcerpt(excerpt->integrated, excerpt->peak)
                   : std::numeric_limits<float>::quiet_NaN();
}

} // namespace

ExcerptLeveller::ExcerptLeveller(QObject* parent) : QObject(parent) {}

ExcerptLeveller::~ExcerptLeveller() {
    stop();
}

void ExcerptLeveller::stop() {
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
    // Cleared after the join, so the next worker does not start already stopped.
    m_stop = false;
}

void ExcerptLeveller::measure(const QString& path, double startSeconds, double seconds) {
    // Assigning over a thread that is still joinable would end the program, so the last worker is
    // stopped and joined first.
    stop();
    m_worker = std::thread([this, path, startSeconds, seconds] {
        const float gain = gainOfExcerpt(path, startSeconds, seconds, m_stop);
        if (m_stop || !std::isfinite(gain))
            return;
        QMetaObject::invokeMethod(
            this, [this, path, startSeconds, gain] { emit measured(path, startSeconds, gain); },
            Qt::QueuedConnection);
    });
}

float ExcerptLeveller::gainNow(const QString& path, double startSeconds, double seconds,
                               std::chrono::milliseconds budget) {
    auto stop = std::make_shared<std::atomic<bool>>(false);
    auto gain = std::async(std::launch::async, [path, startSeconds, seconds, stop] {
        return gainOfExcerpt(path, startSeconds, seconds, *stop);
    });
    if (gain.wait_for(budget) != std::future_status::ready) {
        *stop = true;
        // The task is still waited for after the flag is raised, so the call can run past the
        // budget until the measurement notices the flag.
        gain.wait();
        return std::numeric_limits<float>::quiet_NaN();
    }
    return gain.get();
}
