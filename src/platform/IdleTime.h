#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDBusConnection;

// How long the user has left the keyboard and pointer alone, as the desktop
// counts it for the whole login session. Asking is cheap: the X server answers
// at once, and every other source's count is kept from its own notices, so no
// ask waits on a bus.
class IdleTime
{
public:
    virtual ~IdleTime() = default;

    // Seconds since the last key, click or pointer move; none while the
    // desktop has not said or cannot say.
    virtual std::optional<double> seconds() = 0;

    // Where the count comes from, in the order they are tried.
    enum class Source {
        idleNotify,  // the compositor's ext-idle-notify-v1
        kdeIdle,     // the compositor's org_kde_kwin_idle
        screenSaver, // the X server's screen-saver extension, outside a Wayland session
        mutter,      // GNOME's org.gnome.Mutter.IdleMonitor on the session bus
        logind,      // the login session's IdleHint on the system bus
        none,
    };
    // What each source needs, asked in order until one answers yes.
    struct Probes
    {
        std::function<bool()> wayland; // the session runs on a Wayland compositor
        std::function<bool()> idleNotify;
        std::function<bool()> kdeIdle;
        std::function<bool()> screenSaver;
        std::function<bool()> mutter;
        std::function<bool()> logind;
    };
    static Source choose(const Probes& probes);
    static QString name(Source source);

    // The first source this session offers; it logs once which one.
    static std::unique_ptr<IdleTime> createSystem();
    // Mutter's monitor on `session`; `now` gives monotonic seconds (empty: the clock).
    static std::unique_ptr<IdleTime> createMutter(const QDBusConnection& session,
                                                  std::function<double()> now = {});
    // logind's hint for the session at `sessionPath` on `system` (empty: this
    // process's session); `now` gives monotonic seconds (empty: the clock).
    static std::unique_ptr<IdleTime> createLogind(const QDBusConnection& system,
                                                  const QString& sessionPath = {},
                                                  std::function<double()> now = {});

protected:
    IdleTime() = default;
};
