/*
 * Counts open connections in total and per address, and rations answers to refused requests per
 * address with an allowance that refills over time up to the burst.
 */
#include "core/ConnectionBudget.h"

#include <algorithm>

bool ConnectionBudget::admit(const QByteArray& address) {
    // operator[] inserts a zero count for a new address, so a refusal removes that entry again to
    // keep the table from growing.
    int& fromAddress = m_perAddress[address];
    if (m_open >= m_limits.total || fromAddress >= m_limits.perAddress) {
        if (fromAddress == 0)
            m_perAddress.remove(address);
        return false;
    }
    ++fromAddress;
    ++m_open;
    return true;
}

void ConnectionBudget::release(const QByteArray& address) {
    const auto found = m_perAddress.find(address);
    // An address never admitted is ignored, so the total is not lowered for it.
    if (found == m_perAddress.end())
        return;
    --m_open;
    if (--found.value() == 0)
        m_perAddress.erase(found);
}

bool ConnectionBudget::mayAnswerRefusal(const QByteArray& address, qint64 nowMs) {
    const double burst = m_limits.refusalBurst;
    auto found = m_refusals.find(address);
    if (found == m_refusals.end()) {
        // Addresses that have given their allowance back are forgotten: the table stays small.
        if (m_refusals.size() > 4096) {
            for (auto it = m_refusals.begin(); it != m_refusals.end();)
                it = it->left >= burst ? m_refusals.erase(it) : std::next(it);
            if (m_refusals.size() > 4096)
                m_refusals.clear();
        }
        found = m_refusals.insert(address, Allowance{burst, nowMs});
    }
    Allowance& allowance = found.value();
    // At 60 per minute, 500 ms since the last refusal regains 0.5; a clock going backwards regains
    // nothing.
    const double regained =
        double(std::max<qint64>(0, nowMs - allowance.since)) * m_limits.refusalsPerMinute / 60000.0;
    allowance.left = std::min(burst, allowance.left + regained);
    allowance.since = nowMs;
    if (allowance.left < 1)
        return false;
    allowance.left -= 1;
    return true;
}
