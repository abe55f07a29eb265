/*
 * Holds accepted connections until each either sends something or hangs up, then hands it on
 * through spoke with the time it has left; one that stays silent past its deadline is closed and
 * reported through timedOut. A single epoll set watches every waiting descriptor, and a
 * QSocketNotifier on that set calls wake from the event loop. Each entry lives in m_waiting, keyed
 * by descriptor, and in m_order, a queue in the order added. Entries leave m_waiting at once but
 * are dropped from m_order lazily. Their serial tells a stale queue entry from a live one.
 */
#include "platform/WaitingConnections.h"

#include "platform/SteadyClock.h"

#include <QSocketNotifier>

#include <chrono>

#include <sys/epoll.h>
#include <unistd.h>

// If epoll_create1 fails, m_epoll stays negative, no notifier is made, and add passes every
// connection straight on.
WaitingConnections::WaitingConnections(int timeoutMs, QObject* parent)
    : QObject(parent), m_timeoutMs(timeoutMs), m_epoll(::epoll_create1(EPOLL_CLOEXEC)) {
    if (m_epoll >= 0) {
        m_notifier = std::make_unique<QSocketNotifier>(m_epoll, QSocketNotifier::Read);
        connect(m_notifier.get(), &QSocketNotifier::activated, this, &WaitingConnections::wake);
    }
    m_sweep.setSingleShot(true);
    connect(&m_sweep, &QTimer::timeout, this, &WaitingConnections::sweep);
}

WaitingConnections::~WaitingConnections() {
    m_notifier.reset();
    for (auto it = m_waiting.cbegin(); it != m_waiting.cend(); ++it)
        ::close(it.key());
    if (m_epoll >= 0)
        ::close(m_epoll);
}

void WaitingConnections::add(int descriptor, const QByteArray& address) {
    epoll_event event{};
    // EPOLLRDHUP wakes for a peer that hangs up as well, so it is handed on at once rather than
    // held until its timeout.
    event.events = EPOLLIN | EPOLLRDHUP;
    event.data.fd = descriptor;
    if (m_epoll < 0 || ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptor, &event) != 0) {
        // No waiting room: the connection is heard at once.
        emit spoke(descriptor, address, m_timeoutMs);
        return;
    }
    // A closed descriptor number can come back in a later add; the new serial marks the older
    // queue entry for it as stale.
    const quint64 serial = m_nextSerial++;
    m_waiting.insert(descriptor, Waiting{address, steadyMs() + m_timeoutMs, serial});
    m_order.emplace_back(descriptor, serial);
    scheduleSweep();
}

void WaitingConnections::wake() {
    epoll_event events[64];
    // A zero timeout never blocks; if more than 64 are ready, the level-triggered set stays
    // readable and the notifier fires again.
    const int ready = ::epoll_wait(m_epoll, events, 64, 0);
    for (int i = 0; i < ready; ++i) {
        const int descriptor = events[i].data.fd;
        const auto found = m_waiting.find(descriptor);
        if (found == m_waiting.end())
            continue;
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
        const QByteArray address = found->address;
        // Never below 1 ms: with a deadline of 5000 and now at 5200, the receiver still gets 1.
        const int left = int(std::max<qint64>(1, found->deadline - steadyMs()));
        m_waiting.erase(found);
        emit spoke(descriptor, address, left);
    }
}

void WaitingConnections::sweep() {
    const qint64 now = steadyMs();
    while (!m_order.empty()) {
        // Every entry has the same timeout, so m_order is also in deadline order, and the first
        // live entry not yet due ends the loop.
        const auto [descriptor, serial] = m_order.front();
        const auto found = m_waiting.find(descriptor);
        if (found == m_waiting.end() || found->serial != serial) {
            m_order.pop_front();
            continue;
        }
        if (found->deadline > now)
            break;
        m_order.pop_front();
        const QByteArray address = found->address;
        m_waiting.erase(found);
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
        ::close(descriptor);
        emit timedOut(address);
    }
    scheduleSweep();
}

// Returns an empty array when nothing is waiting.
QByteArray WaitingConnections::closeOldest() {
    while (!m_order.empty()) {
        const auto [descriptor, serial] = m_order.front();
        m_order.pop_front();
        const auto found = m_waiting.find(descriptor);
        if (found == m_waiting.end() || found->serial != serial)
            continue;
        const QByteArray address = found->address;
        m_waiting.erase(found);
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
        ::close(descriptor);
        return address;
    }
    return {};
}

void WaitingConnections::scheduleSweep() {
    // A running timer is already set for an entry no later than any added since.
    if (m_sweep.isActive())
        return;
    // The oldest live entry sets the next look.
    while (!m_order.empty()) {
        const auto [descriptor, serial] = m_order.front();
        const auto found = m_waiting.constFind(descriptor);
        if (found != m_waiting.cend() && found->serial == serial) {
            m_sweep.start(int(std::max<qint64>(0, found->deadline - steadyMs())));
            return;
        }
        m_order.pop_front();
    }
}
