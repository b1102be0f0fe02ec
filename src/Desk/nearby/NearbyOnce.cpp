#include "Desk/nearby/NearbyOnce.h"

void NearbyOnce::finish(bool result)
{
    std::function<void(bool)> done;
    {
        const std::lock_guard guard(m_lock);
        done.swap(m_done);
    }
    // outside the lock: the completion may finish another sender
    if (done)
        done(result);
}

void NearbyOnce::setReady()
{
    const std::lock_guard guard(m_lock);
    m_isReady = true;
}

bool NearbyOnce::isReady() const
{
    const std::lock_guard guard(m_lock);
    return m_isReady;
}
