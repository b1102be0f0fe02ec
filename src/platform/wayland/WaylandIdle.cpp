#include "platform/wayland/WaylandIdle.h"

#include "base/Clock.h"
#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"
#include "platform/wayland/WaylandConnection.h"

namespace {

const uint32_t kNoticeMs = uint32_t(IdleClock::notice * 1000);

void onIdled(void* data, ext_idle_notification_v1*)
{
    static_cast<WaylandIdle*>(data)->idled();
}

void onResumed(void* data, ext_idle_notification_v1*)
{
    static_cast<WaylandIdle*>(data)->resumed();
}

void onKdeIdle(void* data, org_kde_kwin_idle_timeout*)
{
    static_cast<WaylandIdle*>(data)->idled();
}

void onKdeResumed(void* data, org_kde_kwin_idle_timeout*)
{
    static_cast<WaylandIdle*>(data)->resumed();
}

const ext_idle_notification_v1_listener kListener = {&onIdled, &onResumed};
const org_kde_kwin_idle_timeout_listener kKdeListener = {&onKdeIdle, &onKdeResumed};

} // namespace

std::unique_ptr<WaylandIdle> WaylandIdle::create(WaylandConnection& connection, Protocol protocol)
{
    wl_seat* seat = connection.seat();
    if (!seat)
        return nullptr;
    auto idle = std::make_unique<WaylandIdle>();
    idle->m_connection = &connection;
    switch (protocol) {
    case Protocol::idleNotify:
        idle->m_notifier =
            static_cast<ext_idle_notifier_v1*>(connection.bind(&ext_idle_notifier_v1_interface, 1));
        if (!idle->m_notifier)
            return nullptr;
        idle->m_notification =
            ext_idle_notifier_v1_get_idle_notification(idle->m_notifier, kNoticeMs, seat);
        ext_idle_notification_v1_add_listener(idle->m_notification, &kListener, idle.get());
        break;
    case Protocol::kdeIdle:
        idle->m_kdeIdle =
            static_cast<org_kde_kwin_idle*>(connection.bind(&org_kde_kwin_idle_interface, 1));
        if (!idle->m_kdeIdle)
            return nullptr;
        idle->m_kdeTimeout = org_kde_kwin_idle_get_idle_timeout(idle->m_kdeIdle, seat, kNoticeMs);
        org_kde_kwin_idle_timeout_add_listener(idle->m_kdeTimeout, &kKdeListener, idle.get());
        break;
    }
    connection.flush();
    return idle;
}

WaylandIdle::WaylandIdle(std::function<double()> now)
    : m_now(now ? std::move(now) : &Clock::now)
    , m_clock(IdleClock::notice, m_now())
{}

WaylandIdle::~WaylandIdle()
{
    // gone with the connection at the program's end
    if (!m_connection)
        return;
    if (m_notification)
        ext_idle_notification_v1_destroy(m_notification);
    if (m_notifier)
        ext_idle_notifier_v1_destroy(m_notifier);
    if (m_kdeTimeout)
        org_kde_kwin_idle_timeout_release(m_kdeTimeout);
    if (m_kdeIdle)
        org_kde_kwin_idle_destroy(m_kdeIdle);
    m_connection->flush();
}

std::optional<double> WaylandIdle::seconds()
{
    return m_clock.seconds(m_now());
}

void WaylandIdle::idled()
{
    m_clock.idled(m_now());
}

void WaylandIdle::resumed()
{
    m_clock.resumed(m_now());
}
