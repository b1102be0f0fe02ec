#include "shell/NotchPanel.h"

#include "base/Clock.h"
#include "base/Env.h"
#include "base/Format.h"
#include "base/Log.h"
#include "deck/views/SettingsEarWord.h"
#include "platform/x11/PanelWindow.h"

#include <QDragEnterEvent>
#include <QGraphicsScene>
#include <QMimeData>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <utility>

namespace {

GesturePhase phaseOf(Qt::ScrollPhase phase)
{
    switch (phase) {
    case Qt::NoScrollPhase:
    case Qt::ScrollMomentum:
        return GesturePhase::none;
    case Qt::ScrollBegin:
        return GesturePhase::began;
    case Qt::ScrollUpdate:
        return GesturePhase::changed;
    case Qt::ScrollEnd:
        return GesturePhase::ended;
    }
    return GesturePhase::none;
}

GesturePhase phaseOf(const QNativeGestureEvent& e)
{
    switch (e.gestureType()) {
    case Qt::BeginNativeGesture:
        return GesturePhase::began;
    case Qt::EndNativeGesture:
        return GesturePhase::ended;
    default:
        return GesturePhase::changed;
    }
}

void logEvent(const QEvent* event)
{
    if (!Log::on())
        return;
    if (event->type() == QEvent::Wheel) {
        const auto* w = static_cast<const QWheelEvent*>(event);
        const bool precise = !w->pixelDelta().isNull();
        const QPointF d = precise ? QPointF(w->pixelDelta()) : QPointF(w->angleDelta()) / 8.0;
        const bool momentum = w->phase() == Qt::ScrollMomentum;
        Log::line("[gesture]",
                  Format::str(
                      "scroll phase=%s momentum=%s d=(%+.1f, %+.1f) precise=%s inverted=%s t=%.3f",
                      qPrintable(toRaw(phaseOf(w->phase()))), momentum ? "changed" : "none", d.x(),
                      d.y(), precise ? "y" : "n", w->inverted() ? "y" : "n",
                      double(w->timestamp()) / 1000.0));
    } else if (event->type() == QEvent::NativeGesture) {
        const auto* g = static_cast<const QNativeGestureEvent*>(event);
        if (g->gestureType() == Qt::RotateNativeGesture)
            Log::line("[gesture]", Format::str("rotate phase=%s r=%+.2f°",
                                               qPrintable(toRaw(phaseOf(*g))), g->value()));
        else if (g->gestureType() == Qt::ZoomNativeGesture)
            Log::line("[gesture]", Format::str("magnify phase=%s m=%+.3f",
                                               qPrintable(toRaw(phaseOf(*g))), g->value()));
    }
}

} // namespace

// ---- NotchHostingView ----

NotchHostingView::NotchHostingView(QGraphicsScene* scene, QWidget* parent)
    : QGraphicsView(scene, parent)
{
    SettingsEarWord::exposeOn(this);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setBackgroundBrush(Qt::NoBrush);
    // no background of its own: the panel's clear pixels show through, and
    // no style pass runs under each paint
    setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAttribute(Qt::WA_NoSystemBackground);
    viewport()->setAutoFillBackground(false);
    // the scene paints every pixel it is asked for, over the clear pixels
    // the backing store gives it: the widgets under it paint nothing, and
    // need not be asked to for each frame
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // only what changed is painted: the backing store clears each region to
    // clear pixels before the scene paints it again
    setViewportUpdateMode(QGraphicsView::MinimalViewportUpdate);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents, false);
    grabGesture(Qt::PinchGesture);
    // files dropped on the notch reach the scene's content layer
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
}

NotchHostingView::~NotchHostingView() = default;

bool NotchHostingView::viewportEvent(QEvent* event)
{
    if (!m_delivering) {
        switch (event->type()) {
        case QEvent::DragEnter:
            if (dragEntered) {
                const QMimeData* data = static_cast<QDragEnterEvent*>(event)->mimeData();
                dragEntered(data ? data->formats() : QStringList());
            }
            break;
        case QEvent::MouseMove:
        case QEvent::Enter:
        case QEvent::Leave:
            if (router) {
                PointerEvent p;
                p.kind = event->type() == QEvent::Enter   ? PointerEvent::Kind::entered
                         : event->type() == QEvent::Leave ? PointerEvent::Kind::exited
                                                          : PointerEvent::Kind::moved;
                p.global = QCursor::pos();
                p.time = Clock::now();
                router->handle(p, true);
            }
            break;
        default:
            if (intercept(event))
                return true;
            break;
        }
    }
    return QGraphicsView::viewportEvent(event);
}

bool NotchHostingView::intercept(QEvent* event)
{
    if (!router)
        return false;
    logEvent(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::LeftButton || (m->buttons() & Qt::LeftButton))
            router->routeMouse(*m, toPanel(m->position()));
        return false; // the panel always delivers these itself
    }
    case QEvent::NativeGesture: {
        auto* g = static_cast<QNativeGestureEvent*>(event);
        if (g->gestureType() == Qt::ZoomNativeGesture)
            return obey(router->routePinch(*g, PinchKind::magnify, toPanel(g->position())), *event);
        if (g->gestureType() == Qt::RotateNativeGesture)
            return obey(router->routePinch(*g, PinchKind::rotate, toPanel(g->position())), *event);
        return false;
    }
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(event);
        return obey(router->routeScroll(*w, toPanel(w->position())), *event);
    }
    default:
        return false;
    }
}

bool NotchHostingView::obey(Disposition disposition, const QEvent& event)
{
    switch (disposition) {
    case Disposition::consume:
        m_held.clear();
        return true;
    case Disposition::hold:
        m_held.emplace_back(event.clone());
        return true;
    case Disposition::pass: {
        std::vector<std::unique_ptr<QEvent>> replay;
        replay.swap(m_held);
        for (const auto& e : replay)
            if (dispatch)
                dispatch(*e);
        return false;
    }
    }
    return false;
}

QPointF NotchHostingView::toPanel(const QPointF& viewPoint) const
{
    // the scene's coordinates are the panel's, whatever part the window shows
    return viewportTransform().inverted().map(viewPoint);
}

void NotchHostingView::deliver(QEvent& event)
{
    m_delivering = true;
    QGraphicsView::viewportEvent(&event);
    m_delivering = false;
}

namespace {
const NotchHostingView* g_painting = nullptr; // the GUI thread's, as every view
} // namespace

const NotchHostingView* NotchHostingView::painting()
{
    return g_painting;
}

void NotchHostingView::paintEvent(QPaintEvent* event)
{
    noteLayout();
    const QScopedValueRollback<const NotchHostingView*> painting(g_painting, this);
    if (paintPass)
        paintPass(event->region(), [this, event] { QGraphicsView::paintEvent(event); });
    else
        QGraphicsView::paintEvent(event);
    if (firstPainted)
        std::exchange(firstPainted, {})();
}

void NotchHostingView::noteLayout()
{
    static const bool on = Env::equals("BRISEL_LAYOUTRATE", QStringLiteral("1"));
    if (!on)
        return;
    ++m_rateN;
    const double now = Clock::now();
    const double interval = now - m_rateT;
    if (interval > 2) {
        Log::print(Format::str("[layout] %.0f/s", m_rateN / std::max(interval, 0.001)));
        m_rateN = 0;
        m_rateT = now;
    }
}

// ---- NotchPanel ----

NotchPanel::NotchPanel(QGraphicsScene* scene)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                           Qt::NoDropShadowWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // the view's scroll area would hold the window at 68x68 at least, taller
    // than the closed notch it covers on Wayland
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_host = new NotchHostingView(scene, this);
    layout->addWidget(m_host);
    resize(640, 384);
}

NotchPanel::~NotchPanel() = default;

void NotchPanel::ensureWindow()
{
    if (m_window)
        return;
    winId(); // creates the native window
    m_window = PanelWindow::create(windowHandle());
    m_window->configure();
}

void NotchPanel::setFrame(const QRectF& frame)
{
    m_frame = frame.toAlignedRect();
    place();
}

bool NotchPanel::coversLiveOnly()
{
    ensureWindow();
    return m_window->coversLiveOnly();
}

void NotchPanel::setCover(const QRect& cover)
{
    if (cover == m_cover)
        return;
    m_cover = cover;
    place();
}

void NotchPanel::place()
{
    setGeometry(m_cover.translated(m_frame.topLeft()));
    // the scene keeps the panel's coordinates: the view shows the covered part
    m_host->setSceneRect(m_cover);
}

void NotchPanel::orderFront()
{
    ensureWindow();
    show();
    m_window->configure();
}

void NotchPanel::orderOut()
{
    hide();
    // what waits for the first frame does not wait on a panel taken down before it
    if (m_host->firstPainted)
        std::exchange(m_host->firstPainted, {})();
}

void NotchPanel::reassert()
{
    ensureWindow();
    m_window->configure();
}

void NotchPanel::setLiveShape(const QRegion& region)
{
    ensureWindow();
    m_window->setLiveShape(region);
}

void NotchPanel::setVisibleShape(const QRegion& region)
{
    ensureWindow();
    m_window->setVisibleShape(region);
}

qint64 NotchPanel::windowNumber() const
{
    return isVisible() ? qint64(const_cast<NotchPanel*>(this)->winId()) : 0;
}

bool NotchPanel::compositing() const
{
    return m_window && m_window->compositing();
}

DropCatch& NotchPanel::dropCatch()
{
    ensureWindow();
    return m_window->dropCatch();
}
