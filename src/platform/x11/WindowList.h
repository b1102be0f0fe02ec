#pragma once

#include <QObject>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

// The desktop's windows as the window manager lists them, bottom to top.
class WindowList : public QObject
{
    Q_OBJECT
public:
    // Layers, ordered as window levels: normal windows, windows kept above,
    // docks and panels, and the level the notch panel floats at.
    static constexpr int normalLayer = 0;
    static constexpr int aboveLayer = 3;
    static constexpr int dockLayer = 20;
    static constexpr int panelLayer = 25;

    struct Window
    {
        int layer = normalLayer;
        QRectF bounds;       // global logical pixels, origin top left
        qint64 ownerPID = 0; // 0 when the window names no process
        QString ownerName;   // the window's class
        double alpha = 1;
        bool fullscreen = false; // the window asked to cover its screen
        quint32 number = 0;      // the window's id on the display server
        QString title;
        bool operator==(const Window&) const = default;
    };

    // EWMH (_NET_CLIENT_LIST_STACKING, _NET_WM_STATE, _NET_ACTIVE_WINDOW) on
    // X11; elsewhere a list that reports itself unavailable and empty.
    static std::unique_ptr<WindowList> createSystem();

    virtual bool available() const = 0;
    // The visible windows, bottom to top; empty when the list cannot be read.
    virtual std::vector<Window> windows() = 0;
    // The process of the active window; none when no window is active.
    virtual std::optional<qint64> frontPID() = 0;
    // A pop-up or drop-down menu is mapped on screen now.
    virtual bool menuShowing() = 0;

signals:
    // The stacking or the active window changed.
    void changed();

protected:
    explicit WindowList(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
