#pragma once

#include "shell/gestures/Disposition.h"
#include "shell/gestures/GestureTypes.h"

#include <QGraphicsView>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class DropCatch;
class PanelWindow;
class QGraphicsScene;
class QMouseEvent;
class QNativeGestureEvent;
class QWheelEvent;

// A pointer move, enter or exit, from the panel's own view or from the
// pointer watch over the whole screen. Positions are global.
struct PointerEvent
{
    enum class Kind { moved, entered, exited, leftDown, leftUp, leftDragged };
    Kind kind = Kind::moved;
    QPointF global;
    double time = 0; // media clock when the event was taken
};

// Where the panel's view hands its events: one owner decides per gesture.
// Points are in panel coordinates, origin at the top left.
class GestureRouter
{
public:
    virtual ~GestureRouter() = default;
    virtual void handle(const PointerEvent& event, bool local) = 0;
    virtual Disposition routeScroll(const QWheelEvent& event, const QPointF& at) = 0;
    virtual Disposition routePinch(const QNativeGestureEvent& event, PinchKind kind,
                                   const QPointF& at) = 0;
    // Force pressure: X11 reports none, so this is never called there.
    virtual Disposition routePressure(const QEvent& event) = 0;
    virtual void routeMouse(const QMouseEvent& event, const QPointF& at) = 0;
};

// The view of the notch scene. Every pointer, scroll and pinch event passes
// through intercept() first; events held back until their gesture's owner is
// known are kept as copies and replayed through dispatch.
class NotchHostingView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit NotchHostingView(QGraphicsScene* scene, QWidget* parent = nullptr);
    ~NotchHostingView() override;

    GestureRouter* router = nullptr;       // set by the controller's start
    std::function<void(QEvent&)> dispatch; // delivers past the interception
    // A drag entered the panel, offering these types.
    std::function<void(const QStringList& formats)> dragEntered;
    // Set while a frame bench measures the panel: it runs each paint pass of
    // the viewport (over `region`, viewport coordinates) inside, to time it.
    std::function<void(const QRegion& region, const std::function<void()>& paint)> paintPass;
    // Called once, right after the view's first paint pass, then cleared.
    std::function<void()> firstPainted;

    // The panel's view painting its scene right now, if one is: layers may
    // then pick a cheaper way to the same pixels.
    static const NotchHostingView* painting();

    // True when the event was consumed or held.
    bool intercept(QEvent* event);
    bool obey(Disposition disposition, const QEvent& event);
    // A point of the viewport in panel coordinates.
    QPointF toPanel(const QPointF& viewPoint) const;
    // Delivers an event to the scene without interception.
    void deliver(QEvent& event);
    size_t heldCount() const { return m_held.size(); }

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void noteLayout();

    std::vector<std::unique_ptr<QEvent>> m_held; // oldest first
    bool m_delivering = false;
    int m_rateN = 0;    // layouts since the last rate line
    double m_rateT = 0; // media time of the last rate line
};

// The notch's one window: frameless, translucent, above every other window on
// every desktop, never focused, 640 x 384, taking the pointer only over the
// live shape.
class NotchPanel : public QWidget
{
    Q_OBJECT
public:
    explicit NotchPanel(QGraphicsScene* scene);
    ~NotchPanel() override;

    NotchHostingView* host() const { return m_host; }
    // The whole panel on the screen; the window covers its `cover()` part.
    void setFrame(const QRectF& frame);
    // Where the window system routes the pointer by the window alone (no
    // input shape), the window covers only this part of the panel (panel
    // coordinates); the view then shows that part of the scene, whose
    // coordinates stay the panel's. Elsewhere it stays the whole panel.
    bool coversLiveOnly();
    void setCover(const QRect& cover);
    QRect cover() const { return m_cover; }
    void orderFront();
    void orderOut();
    // The window system's properties again (after a wake or a display change).
    void reassert();
    void setLiveShape(const QRegion& region);
    void setVisibleShape(const QRegion& region);
    qint64 windowNumber() const;
    bool compositing() const;
    // The window that takes a file drag in flight where the panel is about to be.
    DropCatch& dropCatch();

private:
    void ensureWindow();

    void place();

    NotchHostingView* m_host = nullptr;
    std::unique_ptr<PanelWindow> m_window;
    QRect m_frame{0, 0, 640, 384}; // screen coordinates
    QRect m_cover{0, 0, 640, 384}; // panel coordinates
};
