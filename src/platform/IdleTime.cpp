// The choice of the idle count's source, and the X server's count.
#include "platform/IdleTime.h"

#include "base/Log.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandIdle.h"
#include "platform/wayland/WaylandSession.h"
#include "platform/x11/X11.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <xcb/screensaver.h>

namespace {

constexpr int kProbeMs = 500;

class ScreenSaverIdle final : public IdleTime
{
public:
    ~ScreenSaverIdle() override
    {
        if (m_own)
            xcb_disconnect(m_own);
    }

    std::optional<double> seconds() override
    {
        xcb_connection_t* c = connection();
        if (!c)
            return std::nullopt;
        // asked of a server without the extension, the request would be an X error
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_screensaver_id);
        const xcb_window_t root = X11::root(c);
        if (!ext || !ext->present || !root)
            return std::nullopt;
        const auto info = X11::reply(
            xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, root), nullptr));
        if (!info)
            return std::nullopt;
        return info->ms_since_user_input / 1000.0;
    }

private:
    // The application's connection; offscreen runs open one of their own once.
    xcb_connection_t* connection()
    {
        if (xcb_connection_t* app = X11::connection())
            return app;
        if (!m_own && !m_tried) {
            m_tried = true;
            if (qEnvironmentVariableIsSet("DISPLAY"))
                m_own = X11::connectOwn();
        }
        return m_own;
    }

    xcb_connection_t* m_own = nullptr; // when the application has none
    bool m_tried = false;
};

// No source: the count is unknown, never zero.
class NoIdle final : public IdleTime
{
public:
    std::optional<double> seconds() override { return std::nullopt; }
};

// Whether a bus name has an owner; asked once, when the source is chosen.
bool owned(const QDBusConnection& bus, const char* name)
{
    if (!bus.isConnected())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
    ask << QString::fromLatin1(name);
    const QDBusMessage reply = bus.call(ask, QDBus::Block, kProbeMs);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().constFirst().toBool();
}

void logOnce(IdleTime::Source source)
{
    static bool logged = false;
    if (std::exchange(logged, true))
        return;
    Log::print(source == IdleTime::Source::none
                   ? QStringLiteral("[idle] no source of idle time: it stays unknown")
                   : QStringLiteral("[idle] idle time from ") + IdleTime::name(source));
}

} // namespace

IdleTime::Source IdleTime::choose(const Probes& p)
{
    const auto yes = [](const std::function<bool()>& probe) { return probe && probe(); };
    if (yes(p.wayland)) {
        if (yes(p.idleNotify))
            return Source::idleNotify;
        if (yes(p.kdeIdle))
            return Source::kdeIdle;
        // XWayland's screen-saver count, where it has one, sees only X clients' input
    } else if (yes(p.screenSaver)) {
        return Source::screenSaver;
    }
    if (yes(p.mutter))
        return Source::mutter;
    if (yes(p.logind))
        return Source::logind;
    return Source::none;
}

QString IdleTime::name(Source source)
{
    switch (source) {
    case Source::idleNotify:
        return QStringLiteral("the compositor's ext-idle-notify-v1");
    case Source::kdeIdle:
        return QStringLiteral("the compositor's org_kde_kwin_idle");
    case Source::screenSaver:
        return QStringLiteral("the X server's screen-saver extension");
    case Source::mutter:
        return QStringLiteral("Mutter's org.gnome.Mutter.IdleMonitor");
    case Source::logind:
        return QStringLiteral("logind's IdleHint");
    case Source::none:
        return QStringLiteral("none");
    }
    return {};
}

std::unique_ptr<IdleTime> IdleTime::createSystem()
{
    WaylandConnection* wayland = nullptr;
    auto saver = std::make_unique<ScreenSaverIdle>();
    const auto offered = [&wayland](const char* interface) {
        return wayland && wayland->offers(interface) && wayland->seat();
    };
    const Source source = choose({
        .wayland =
            [&wayland] {
                wayland = WaylandConnection::shared();
                return WaylandSession::active();
            },
        .idleNotify = [&] { return offered("ext_idle_notifier_v1"); },
        .kdeIdle = [&] { return offered("org_kde_kwin_idle"); },
        .screenSaver = [&saver] { return saver->seconds().has_value(); },
        .mutter =
            [] { return owned(QDBusConnection::sessionBus(), "org.gnome.Mutter.IdleMonitor"); },
        .logind = [] { return owned(QDBusConnection::systemBus(), "org.freedesktop.login1"); },
    });
    logOnce(source);
    switch (source) {
    case Source::idleNotify:
    case Source::kdeIdle:
        if (auto idle = WaylandIdle::create(*wayland, source == Source::idleNotify
                                                          ? WaylandIdle::Protocol::idleNotify
                                                          : WaylandIdle::Protocol::kdeIdle))
            return idle;
        break;
    case Source::screenSaver:
        return saver;
    case Source::mutter:
        return createMutter(QDBusConnection::sessionBus());
    case Source::logind:
        return createLogind(QDBusConnection::systemBus());
    case Source::none:
        break;
    }
    return std::make_unique<NoIdle>();
}
