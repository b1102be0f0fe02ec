#include "shell/PanelVisibility.h"

#include "base/Env.h"
#include "base/Log.h"
#include "cards/FullscreenScan.h"
#include "platform/dbus/SessionEvents.h"
#include "platform/x11/WindowList.h"
#include "shell/LockPresence.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>

namespace {

// Watches the application's own menus: shown means tracking.
class MenuWatch final : public QObject
{
public:
    MenuWatch(std::function<void(bool)> onTracking, QObject* parent)
        : QObject(parent)
        , m_onTracking(std::move(onTracking))
    {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) &&
            qobject_cast<QMenu*>(watched))
            m_onTracking(event->type() == QEvent::Show);
        return false;
    }

private:
    std::function<void(bool)> m_onTracking;
};

} // namespace

PanelVisibility::PanelVisibility(Sources sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{}

bool PanelVisibility::forceVisible()
{
    static const bool value = Env::equals("BRISEL_FORCE_VISIBLE", QStringLiteral("1"));
    return value;
}

void PanelVisibility::observe()
{
    if (m_observing)
        return;
    m_observing = true;
    if (SessionEvents* session = m_sources.session) {
        connect(session, &SessionEvents::aboutToSleep, this, [this] {
            m_machineAsleep = true;
            recheck();
        });
        connect(session, &SessionEvents::woke, this, [this] {
            m_machineAsleep = false;
            recheck();
        });
        connect(session, &SessionEvents::screensSlept, this, [this] {
            m_screensAsleep = true;
            recheck();
        });
        connect(session, &SessionEvents::screensWoke, this, [this] {
            m_screensAsleep = false;
            recheck();
        });
    }
    if (LockPresence* lock = m_sources.lock) {
        connect(lock, &LockPresence::lockedChanged, this, [this, lock] {
            m_sessionActive = !lock->locked();
            recheck();
        });
    }
    connect(m_sources.windows, &WindowList::changed, this, &PanelVisibility::windowsChanged);
    if (qApp) {
        auto* watch = new MenuWatch([this](bool tracking) { setMenuTracking(tracking); }, this);
        qApp->installEventFilter(watch);
    }
    recheck();
}

void PanelVisibility::windowsChanged()
{
    // a window came forward or changed its state: the desktop may have gone
    // full screen, and a window manager may settle it a moment later
    setFullscreen(fullscreenCovers());
    recheck();
    m_recheck = m_sources.queue->after(0.6, this, [this] {
        setFullscreen(fullscreenCovers());
        recheck();
    });
}

void PanelVisibility::recheck()
{
    const bool onScreen = m_sources.onScreen && m_sources.onScreen();
    const bool visible = forceVisible() || (onScreen && !m_machineAsleep && !m_screensAsleep &&
                                            m_sessionActive && !m_fullscreen);
    if (m_visible == visible)
        return;
    m_visible = visible;
    emit visibleChanged();
}

void PanelVisibility::setFullscreen(bool fullscreen)
{
    if (m_fullscreen == fullscreen)
        return;
    m_fullscreen = fullscreen;
    Log::line("[visibility]", QStringLiteral("fullscreen=") +
                                  (fullscreen ? QStringLiteral("true") : QStringLiteral("false")));
    emit fullscreenChanged();
}

bool PanelVisibility::fullscreenCovers() const
{
    const std::optional<QRectF> frame = m_sources.frame ? m_sources.frame() : std::nullopt;
    if (!frame)
        return false;
    WindowList& windows = *m_sources.windows;
    return FullscreenScan::covers(windows.windows(), *frame, windows.frontPID(),
                                  WindowList::panelLayer);
}

void PanelVisibility::setMenuTracking(bool tracking)
{
    if (m_menuTracking == tracking)
        return;
    m_menuTracking = tracking;
    Log::line("[hover]", QStringLiteral("menu tracking ") + (tracking ? "began" : "ended"));
    emit menuTrackingChanged();
}

bool PanelVisibility::menuShowing() const
{
    return m_sources.windows->menuShowing();
}
