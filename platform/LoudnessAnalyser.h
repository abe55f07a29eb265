#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <thread>

// Measures songs' loudness one after another on a thread of low priority, beside the game.
class LoudnessAnalyser final : public QObject {
    Q_OBJECT
public:
    explicit LoudnessAnalyser(QObject* parent = nullptr);
    ~LoudnessAnalyser() override;

    // Measures these songs, in this order, instead of any still waiting.
    void measure(const QStringList& paths);
    // Gives the measuring up; a song being measured is given up too.
    void stop();
    bool isBusy() const { return m_busy.load(); }

signals:
    // A song was measured (delivered on the analyser's thread of creation): its integrated
    // loudness (LUFS) and sample peak (linear).
    void measured(const QString& path, float loudness, float peak);
    // Every song asked for has been measured or found unmeasurable.
    void finished();

private:
    std::thread m_worker;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_busy{false};
    int m_run = 0;
};
