#pragma once

#include <QElapsedTimer>

// Milliseconds of a steady clock since its first reading in this process: what the phone
// server's timeouts and allowances are counted in.
inline qint64 steadyMs() {
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}
