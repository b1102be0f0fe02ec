#include "Desk/nearby/NearbySightings.h"

#include <iterator>
#include <utility>

void NearbySightings::want(const QSet<QString>& ids)
{
    const std::lock_guard guard(m_lock);
    m_wanted = ids;
    for (auto it = m_pending.begin(); it != m_pending.end();)
        it = m_wanted.contains(it.key()) ? std::next(it) : m_pending.erase(it);
}

bool NearbySightings::add(const QString& id, int rssi)
{
    const std::lock_guard guard(m_lock);
    if (!m_wanted.contains(id))
        return false;
    QList<int>& readings = m_pending[id];
    readings << rssi;
    if (readings.size() > m_kept)
        readings.removeFirst();
    if (m_posted)
        return false;
    m_posted = true;
    return true;
}

NearbySightings::Batch NearbySightings::take()
{
    const std::lock_guard guard(m_lock);
    m_posted = false;
    return std::exchange(m_pending, {});
}
