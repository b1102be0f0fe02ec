#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>

// Other applications' top-level windows, as a window stash acts on them:
// which one is under a point, where its frame is, and the requests that put
// it back, minimise it and give it back. Points are global logical pixels,
// origin top left. Every call but available() and activate() may wait on
// the window system up to a short deadline and is meant for one worker
// thread, one call at a time; a late or failed answer gives none or false.
class WindowSystem
{
public:
    struct Window
    {
        quint32 id = 0; // the client window
        qint64 pid = 0; // its process; 0 when it names none
        QPointF frame;  // the top-left corner of its frame
        bool operator==(const Window&) const = default;
    };

    // EWMH and ICCCM over xcb on a connection of its own; a system that is
    // never available where the session is not X11.
    static std::unique_ptr<WindowSystem> createSystem();
    virtual ~WindowSystem() = default;

    // An X11 session with an EWMH window manager; main thread.
    virtual bool available() = 0;
    // The pointer now; none when it cannot be asked.
    virtual std::optional<QPointF> pointer() = 0;
    // The topmost mapped client whose frame holds the point, passing over
    // this process's windows, docks and the desktop.
    virtual std::optional<Window> windowAt(const QPointF& point) = 0;
    // The frame's top-left corner now; none when the window is gone.
    virtual std::optional<QPointF> framePosition(quint32 window) = 0;
    // The client window's size, inside the decorations; none when it is gone.
    virtual std::optional<QSizeF> clientSize(quint32 window) = 0;
    // Moves the frame's top-left corner there and, when a size is given,
    // gives the client that size: out of a maximised state first, as a
    // manager that tiles a window dragged to the screen's top edge leaves it.
    virtual bool placeFrame(quint32 window, const QPointF& topLeft,
                            const std::optional<QSizeF>& size) = 0;
    // Asks the window manager to iconify the window.
    virtual bool minimize(quint32 window) = 0;
    // The window's title; empty when it has none.
    virtual QString title(quint32 window) = 0;
    // The application's name: its desktop entry's, else the window's class.
    virtual QString appName(quint32 window) = 0;
    // The window's icon at `size` × `size` logical pixels; null when it has none.
    virtual QImage icon(quint32 window, int size) = 0;
    // The process of the window while the manager still lists it as a client.
    virtual std::optional<qint64> listedPid(quint32 window) = 0;
    // Un-minimises, raises and activates the window; main thread.
    virtual bool activate(quint32 window) = 0;

protected:
    WindowSystem() = default;
};
