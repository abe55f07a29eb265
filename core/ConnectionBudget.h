#pragma once

#include <QByteArray>
#include <QHash>

// What a small server allows its clients: connections in total and per address, and answers to
// requests it must refuse (wrong tokens, unknown paths) per address, a few at once and then a
// slow trickle. Refusals past the allowance cost nothing: the connection just closes.
class ConnectionBudget {
public:
    struct Limits {
        int total = 256;
        int perAddress = 16;
        // Refusals answered at once from one address, and how fast the allowance comes back.
        int refusalBurst = 20;
        int refusalsPerMinute = 60;
    };

    ConnectionBudget() = default;
    explicit ConnectionBudget(const Limits& limits) : m_limits(limits) {}
    const Limits& limits() const { return m_limits; }

    // A new connection from the address: counted and true, or refused.
    bool admit(const QByteArray& address);
    // The address may open another, were the total not full.
    bool addressHasRoom(const QByteArray& address) const {
        return m_perAddress.value(address) < m_limits.perAddress;
    }
    // A counted connection closed.
    void release(const QByteArray& address);
    int open() const { return m_open; }
    int openFrom(const QByteArray& address) const { return m_perAddress.value(address); }

    // A request from the address is refused: whether it may still get an answer, now (a steady
    // clock in milliseconds).
    bool mayAnswerRefusal(const QByteArray& address, qint64 nowMs);

private:
    struct Allowance {
        double left = 0;
        qint64 since = 0;
    };
    Limits m_limits;
    int m_open = 0;
    QHash<QByteArray, int> m_perAddress;
    QHash<QByteArray, Allowance> m_refusals;
};
