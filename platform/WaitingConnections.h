#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTimer>

#include <deque>
#include <memory>

class QSocketNotifier;

// Connections accepted and not yet heard from: kept in an epoll set of their own, out of the
// event loop's poll set, so that thousands of silent ones cost the game nothing per wake-up. Each
// waits at most a fixed time for its first bytes.
class WaitingConnections final : public QObject {
    Q_OBJECT
public:
    explicit WaitingConnections(int timeoutMs, QObject* parent = nullptr);
    // Closes whatever still waits.
    ~WaitingConnections() override;

    // Takes the connected socket's descriptor.
    void add(int descriptor, const QByteArray& address);
    int size() const { return int(m_waiting.size()); }
    // Closes the one that has waited longest, to make room; its address, or empty when none waits.
    QByteArray closeOldest();

signals:
    // The client sent something or hung up; the descriptor is the receiver's now, with this much
    // of its time left.
    void spoke(int descriptor, const QByteArray& address, int msLeft);
    // Silent too long: the descriptor is closed.
    void timedOut(const QByteArray& address);

private:
    struct Waiting {
        QByteArray address;
        qint64 deadline = 0;
        quint64 serial = 0;
    };
    void wake();
    void sweep();
    void scheduleSweep();

    int m_timeoutMs;
    int m_epoll = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, Waiting> m_waiting;
    // Descriptors in the order they arrived, which is the order of their deadlines; entries of
    // descriptors gone meanwhile are skipped by their serial.
    std::deque<std::pair<int, quint64>> m_order;
    quint64 m_nextSerial = 1;
    QTimer m_sweep;
};
