#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QScreen;

// A floating panel made on its first show and kept, which X11 cannot keep out
// of a screen capture: it stays hidden while others may see the screen and
// comes back afterwards, if it was up.
class ShyPanel
{
public:
    struct Hooks
    {
        std::function<QWidget*()> make;
        std::function<QScreen*()> screen; // where it shows; empty or none: it keeps its place
        std::function<QPoint(const QRect& frame, const QRect& available)> origin;
        std::function<bool()> seen; // others see the screen now
    };
    explicit ShyPanel(Hooks hooks);

    // Makes the panel when needed, places it on its screen and shows it in front without
    // the focus (held back while the screen is seen).
    void show();
    // Hides it, kept for the next show.
    void orderOut();
    // Hides or brings back the panel after `seen` changed.
    void shareChanged();

    QWidget* panel() const { return m_panel.data(); }
    bool heldBack() const { return m_held; }

private:
    void front(QWidget* w);

    Hooks m_hooks;
    QPointer<QWidget> m_panel;
    bool m_held = false;
};
