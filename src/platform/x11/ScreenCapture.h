#pragma once

#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QRect>

#include <functional>
#include <memory>
#include <optional>

// Pictures of one window or of part of the screen, for the screen tools.
class ScreenCapture : public QObject
{
    Q_OBJECT
public:
    // X11: a window by its id through the compositor when one runs, else
    // straight off the window; the screen off the root window, or through the
    // desktop portal in a Wayland session. Elsewhere a service that is not
    // available and gives no picture.
    static std::unique_ptr<ScreenCapture> createSystem();
    // The system's, made on first use, for both screen tools.
    static ScreenCapture& shared();

    // `rect` of the screen through the desktop portal on `bus`, without asking
    // the user; only the portal's own answer on this request's path is read,
    // and the file it names is deleted. `done` runs once, on `parent`'s thread.
    static void portalScreen(const QDBusConnection& bus, const QRect& rect,
                             std::function<void(std::optional<QImage>)> done, QObject* parent);

    // Some backend can take pictures in this session.
    virtual bool available() const = 0;
    // The window's own picture, another window on top of it left out where
    // the compositor keeps it; none when it is gone or cannot be read.
    virtual std::optional<QImage> window(quint32 id) = 0;
    // `rect` (global logical pixels) of the screen, at device pixels; `done`
    // runs once on this object's thread, with none when it failed.
    virtual void screen(const QRect& rect, std::function<void(std::optional<QImage>)> done) = 0;

protected:
    explicit ScreenCapture(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
