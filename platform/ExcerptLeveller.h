#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <thread>

// Even loudness for what a question plays: measures the excerpt of a song a question is to play
// and gives the gain that brings it to the target, its true peak kept below the ceiling.
class ExcerptLeveller final : public QObject {
    Q_OBJECT
public:
    explicit ExcerptLeveller(QObject* parent = nullptr);
    ~ExcerptLeveller() override;

    // Measures on a thread of its own, beside the game; a new excerpt gives up the last one.
    void measure(const QString& path, double startSeconds, double seconds);
    void stop();

    // Measures on the calling thread; NaN when that takes longer than `budget` or fails.
    static float gainNow(const QString& path, double startSeconds, double seconds,
                         std::chrono::milliseconds budget);

signals:
    // Delivered on the thread that owns the leveller.
    void measured(const QString& path, double startSeconds, float gainDb);

private:
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
};
