#include "platform/wayland/WaylandConnection.h"

#include "base/Log.h"
#include "platform/kernel/QuietNotifier.h"
#include "platform/wayland/WaylandSession.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>

#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// What the program asks the compositor for, in the order the start line names them.
const char* const kServices[] = {"ext_idle_notifier_v1", "org_kde_kwin_idle",
                                 "zwlr_data_control_manager_v1"};

} // namespace

WaylandConnection* WaylandConnection::shared()
{
    static bool tried = false;
    static QPointer<WaylandConnection> one;
    if (tried)
        return one;
    tried = true;
    if (!WaylandSession::active())
        return nullptr;
    std::unique_ptr<WaylandConnection> made = open(nullptr);
    if (!made) {
        Log::print(QStringLiteral("[wayland] no connection to the compositor: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return nullptr;
    }
    Log::print(QStringLiteral("[wayland] ") + made->servicesLine());
    one = made.release();
    one->setParent(QCoreApplication::instance());
    return one;
}

std::unique_ptr<WaylandConnection> WaylandConnection::open(const char* name)
{
    wl_display* display = wl_display_connect(name);
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandConnection> c(new WaylandConnection(display));
    // the globals are all announced in answer to the registry's first round
    if (!c->roundtrip())
        return nullptr;
    return c;
}

WaylandConnection::WaylandConnection(wl_display* display)
    : m_display(display)
{
    static const wl_registry_listener listener = {&WaylandConnection::onGlobal,
                                                  &WaylandConnection::onGlobalRemove};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &listener, this);
    m_notifier = std::make_unique<QuietNotifier>(wl_display_get_fd(m_display));
    connect(m_notifier.get(), &QuietNotifier::activated, this, [this] { readEvents(); });
    // requests made during a pass of the loop leave before it sleeps, and
    // events another read queued are handled
    if (QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance())
        connect(loop, &QAbstractEventDispatcher::aboutToBlock, this, [this] { dispatchQueued(); });
}

WaylandConnection::~WaylandConnection()
{
    m_notifier.reset();
    if (m_seat)
        wl_seat_destroy(m_seat);
    if (m_registry)
        wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

bool WaylandConnection::offers(const char* interface) const
{
    return std::any_of(m_globals.begin(), m_globals.end(),
                       [interface](const Global& g) { return g.interface == interface; });
}

void* WaylandConnection::bind(const wl_interface* interface, uint32_t maxVersion)
{
    const auto it = std::find_if(m_globals.begin(), m_globals.end(), [interface](const Global& g) {
        return g.interface == interface->name;
    });
    if (it == m_globals.end() || m_broken)
        return nullptr;
    const uint32_t version = std::min({it->version, maxVersion, uint32_t(interface->version)});
    return wl_registry_bind(m_registry, it->name, interface, version);
}

wl_seat* WaylandConnection::seat()
{
    if (!m_seat)
        m_seat = static_cast<wl_seat*>(bind(&wl_seat_interface, 1));
    return m_seat;
}

void WaylandConnection::flush()
{
    if (!m_broken)
        wl_display_flush(m_display);
}

bool WaylandConnection::roundtrip()
{
    if (m_broken)
        return false;
    if (wl_display_roundtrip(m_display) < 0) {
        m_broken = true;
        return false;
    }
    return true;
}

QString WaylandConnection::servicesLine() const
{
    QStringList offered;
    QStringList lacking;
    for (const char* service : kServices)
        (offers(service) ? offered : lacking) << QLatin1String(service);
    if (offered.isEmpty())
        return QStringLiteral("the compositor offers none of ") +
               lacking.join(QStringLiteral(", "));
    QString line = QStringLiteral("the compositor offers ") + offered.join(QStringLiteral(", "));
    if (!lacking.isEmpty())
        line += QStringLiteral("; it lacks ") + lacking.join(QStringLiteral(", "));
    return line;
}

void WaylandConnection::readEvents()
{
    if (m_broken)
        return;
    // events another caller already read wait in the queue: handle them first
    while (wl_display_prepare_read(m_display) != 0)
        wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0) {
        m_broken = true;
        m_notifier->setEnabled(false);
        Log::print(QStringLiteral("[wayland] the connection to the compositor broke: %1")
                       .arg(QString::fromLocal8Bit(std::strerror(errno))));
    }
}

void WaylandConnection::dispatchQueued()
{
    if (m_broken)
        return;
    wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
}

void WaylandConnection::onGlobal(void* data, wl_registry*, uint32_t name, const char* interface,
                                 uint32_t version)
{
    auto* self = static_cast<WaylandConnection*>(data);
    self->m_globals.push_back({name, QByteArray(interface), version});
}

void WaylandConnection::onGlobalRemove(void* data, wl_registry*, uint32_t name)
{
    auto* self = static_cast<WaylandConnection*>(data);
    std::erase_if(self->m_globals, [name](const Global& g) { return g.name == name; });
}
