#pragma once

#include "ui/ShyPanel.h"

#include <QMetaObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;
class VeilCenter;

// A dark panel right under the camera, above the other windows on every
// desktop, that never takes the focus. X11 cannot keep a window out of a
// screen capture, so it hides while the veil says others may see the screen
// (a mirror, a recorder, a screen watcher) and comes back afterwards; a
// camera, a meeting's microphone or the lock leave it be.
class VeilShyPanel
{
public:
    struct Look
    {
        QString title;
        QSize size;                // pt, fixed
        int gap = 0;               // pt under the top bar
        bool clickThrough = false; // clicks fall through to the window below
        std::function<QWidget*(QWidget* panel)> content;
    };
    // What the panel reaches outside its folder; the tests give it a veil of their own.
    struct Links
    {
        VeilCenter* veil = nullptr; // none: the shared veil
    };

    explicit VeilShyPanel(Look look);
    Q_DISABLE_COPY_MOVE(VeilShyPanel)

    Links& links() { return m_links; }

    // Makes the panel when needed, places it under the camera and shows it in
    // front without the focus (held back while the screen is seen).
    void show();
    // Hides it, kept for the next show.
    void orderOut();
    // Hides or brings back the panel after the veil's reasons changed.
    void shareChanged();

    QWidget* panel() const { return m_shy.panel(); } // none before the first show
    // Whether it is held back because the screen is seen.
    bool heldBack() const { return m_shy.heldBack(); }
    // Its top-left corner on a screen: centred, `gap` pt under the top bar.
    QPoint origin(const QRect& frame, const QRect& available) const;

private:
    VeilCenter& veil() const;
    // Follows whichever veil the links name now.
    void watchVeil();
    QWidget* make() const;

    Look m_look;
    Links m_links;
    ShyPanel m_shy;
    QPointer<VeilCenter> m_watched; // the veil whose changes reach shareChanged
    QMetaObject::Connection m_watch;
};
