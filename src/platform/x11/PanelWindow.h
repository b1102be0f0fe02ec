#pragma once

#include <QObject>
#include <QRegion>

#include <memory>

class DropCatch;
class QWindow;

// What the notch panel needs of the window system: a window that floats above
// everything on every desktop without taking focus, takes the pointer only
// over the live shape, and shows only that shape when no compositing manager
// can blend its clear pixels.
class PanelWindow : public QObject
{
    Q_OBJECT
public:
    // The X11 backend when the application runs on xcb; otherwise one that
    // reports itself unavailable and does nothing. In a Wayland session the
    // X11 backend is its variant whose window covers only what can be clicked.
    static std::unique_ptr<PanelWindow> create(QWindow* window);

    virtual bool available() const = 0;
    // True where the window system ignores the input shape (a Wayland
    // compositor under XWayland): the window itself must then be no larger
    // than what takes the pointer, and the panel moves and sizes it.
    virtual bool coversLiveOnly() const = 0;
    // Window-system properties; call once the native window exists.
    virtual void configure() = 0;
    // The region (logical pixels, window coordinates) that takes the pointer.
    virtual void setLiveShape(const QRegion& region) = 0;
    // What is drawn; without a compositing manager only this region shows.
    virtual void setVisibleShape(const QRegion& region) = 0;
    virtual bool compositing() const = 0;
    // Back on top of every other window, with the drop catch just above.
    virtual void raise() = 0;
    // The window that takes a file drag where the panel is about to be; one
    // that never shows when the window system has none.
    virtual DropCatch& dropCatch() = 0;

signals:
    void compositingChanged(bool on);

protected:
    explicit PanelWindow(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
