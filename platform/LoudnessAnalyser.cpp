/*
 * LoudnessAnalyser runs measureLoudness over a list of paths on one worker thread at a time. Each
 * call to measure first stops and joins any earlier worker. Every run carries its own number, and
 * results are queued back to the object's thread, where they are dropped unless that number is
 * still m_run. The shared m_stop flag lets stop abandon even a song halfway through its
 * measurement.
 */
#include "platform/LoudnessAnalyser.h"

#include "platform/LoudnessMeter.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

LoudnessAnalyser::LoudnessAnalyser(QObject* parent) : QObject(parent) {}

LoudnessAnalyser::~LoudnessAnalyser() {
    stop();
}

void LoudnessAnalyser::stop() {
    // Joining before m_run is bumped means no worker is left running, and any deliveries it
    // already queued now carry an outdated run number.
    m_stop = true;
    if (m_worker.joinable())
        m_worker.join();
    m_stop = false;
    m_busy = false;
    ++m_run;
}

void LoudnessAnalyser::measure(const QStringList& paths) {
    stop();
    // An empty list leaves the analyser idle and never emits finished.
    if (paths.isEmpty())
        return;
    m_busy = true;
    // What a run given up still had on its way is not delivered.
    const int run = ++m_run;
    m_worker = std::thread([this, paths, run] {
        // The songs playing and the windows come first.
        setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 10);
        for (const QString& path : paths) {
            // After a stop the worker returns without queuing finished, so finished follows only a
            // list walked to its end.
            if (m_stop)
                return;
            if (const auto loudness = measureLoudness(path, m_stop))
                QMetaObject::invokeMethod(
                    this,
                    [this, path, run, loudness = *loudness] {
                        if (run == m_run)
                            emit measured(path, loudness.integrated, loudness.peak);
                    },
                    Qt::QueuedConnection);
        }
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run != m_run)
                    return;
                m_busy = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
}
