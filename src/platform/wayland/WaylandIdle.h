#pragma once

#include "platform/IdleClock.h"
#include "platform/IdleTime.h"

#include <QPointer>

#include <functional>
#include <memory>

class WaylandConnection;
struct ext_idle_notifier_v1;
struct ext_idle_notification_v1;
struct org_kde_kwin_idle;
struct org_kde_kwin_idle_timeout;

// The idle count of a Wayland compositor, on the program's own connection:
// one notification of IdleClock::notice s on the first seat, whose idle and
// resumed events set the clock (see IdleClock for how precise it is). An idle
// inhibitor (a playing video) holds the compositor's notices back, so the
// user then counts as present.
class WaylandIdle final : public IdleTime
{
public:
    enum class Protocol { idleNotify, kdeIdle };

    // The notification on `connection`; null when the protocol or a seat is missing.
    static std::unique_ptr<WaylandIdle> create(WaylandConnection& connection, Protocol protocol);
    // Without a compositor: the events come from whoever calls idled() and
    // resumed(). `now` gives monotonic seconds (empty: the clock).
    explicit WaylandIdle(std::function<double()> now = {});
    ~WaylandIdle() override;

    std::optional<double> seconds() override;

    // The compositor's two events, as its listeners pass them on.
    void idled();
    void resumed();

private:
    std::function<double()> m_now;
    IdleClock m_clock;
    QPointer<WaylandConnection> m_connection; // what the objects below live on
    ext_idle_notifier_v1* m_notifier = nullptr;
    ext_idle_notification_v1* m_notification = nullptr;
    org_kde_kwin_idle* m_kdeIdle = nullptr;
    org_kde_kwin_idle_timeout* m_kdeTimeout = nullptr;
};
