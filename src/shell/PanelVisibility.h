#pragma once

#include "base/WorkQueue.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

class LockPresence;
class SessionEvents;
class WindowList;

// Whether the notch can be seen: the machine and its screens awake, the
// session in front, no full-screen window over the notch's screen. Beside it,
// whether a menu is being tracked, which holds the hover. The verdict is
// taken again on each change of its inputs, and once more 0.6 s after the
// windows change, as a window manager may settle a window a moment later.
class PanelVisibility final : public QObject
{
    Q_OBJECT
public:
    // What the verdict watches. A missing session or lock source is not
    // observed; the windows and the queue are required.
    struct Sources
    {
        SessionEvents* session = nullptr;
        LockPresence* lock = nullptr;
        WindowList* windows = nullptr;
        WorkQueue* queue = nullptr;
        // The notch's screen in screen points; none while the panel has no screen.
        std::function<std::optional<QRectF>()> frame;
        // The panel is placed on a screen and ordered in.
        std::function<bool()> onScreen;
    };
    explicit PanelVisibility(Sources sources, QObject* parent = nullptr);

    // Starts watching, once, and takes the first verdict.
    void observe();
    // Takes the verdict again from the inputs as they are now.
    void recheck();
    bool visible() const { return m_visible; }
    // BRISEL_FORCE_VISIBLE=1: the verdict is always "visible".
    static bool forceVisible();

    // A full-screen window covers the notch's screen, as last looked at.
    bool fullscreen() const { return m_fullscreen; }
    void setFullscreen(bool fullscreen);
    // Looks at the windows now.
    bool fullscreenCovers() const;

    // One of the application's own menus is open.
    bool menuTracking() const { return m_menuTracking; }
    void setMenuTracking(bool tracking);
    // Any menu on the desktop is open.
    bool menuShowing() const;

signals:
    void visibleChanged();
    void fullscreenChanged();
    void menuTrackingChanged();

private:
    void windowsChanged();

    Sources m_sources;
    bool m_observing = false;
    bool m_visible = true;
    bool m_machineAsleep = false;
    bool m_screensAsleep = false;
    bool m_sessionActive = true;
    bool m_fullscreen = false;
    bool m_menuTracking = false;
    WorkItem m_recheck; // 0.6 s after a change of windows
};
