#include "shell/views/ExpandedView.h"

#include "base/Clock.h"
#include "cards/views/ClipPane.h"
#include "cards/views/ShelfPane.h"
#include "deck/DeckEars.h"
#include "deck/DeckView.h"
#include "history/ClipboardModel.h"
#include "media/PageSlot.h"
#include "media/PanelGlow.h"
#include "media/TileTilt.h"
#include "media/views/HomeView.h"
#include "media/views/TallLayer.h"
#include "media/views/TransportRow.h"
#include "notch/GestureBridge.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "notch/PointerField.h"
#include "privacy/VeilCenter.h"
#include "shelf/ShelfItem.h"
#include "shelf/ShelfView.h"
#include "shell/gestures/GestureLook.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>

namespace {

// The shelf's clipboard pane on today's history and the veil, redrawn when either changes.
QGraphicsObject* clipPane(QGraphicsItem* parent, const QSizeF& size)
{
    ClipboardModel& model = ClipboardModel::shared();
    auto* pane =
        new ClipPane({.historyOn = [] { return ClipboardModel::shared().on(); },
                      .veiled = [] { return !VeilCenter::shared().reasons().empty(); },
                      .today =
                          [] {
                              QStringList texts;
                              for (const ClipItem& item : ClipboardModel::shared().items())
                                  texts << item.text;
                              return texts;
                          },
                      .turnOn = [] { ClipboardModel::shared().enable(); },
                      .copy = [](const QString& text) { ClipboardModel::shared().copy(text); }},
                     size, parent);
    // the pane is each connection's context: they end with it
    const auto redraw = [pane] { pane->update(); };
    QObject::connect(&model, &ClipboardModel::itemsChanged, pane, redraw);
    QObject::connect(&model, &ClipboardModel::onChanged, pane, redraw);
    QObject::connect(&VeilCenter::shared(), &VeilCenter::reasonsChanged, pane, redraw);
    return pane;
}

// The clear surface behind the panel that turns vertical drags into rail moves.
class DragSurface : public QGraphicsObject
{
public:
    DragSurface(GestureBridge* bridge, PointerField* pointer, NotchState* state,
                QGraphicsItem* parent)
        : QGraphicsObject(parent)
        , m_bridge(bridge)
        , m_pointer(pointer)
        , m_state(state)
    {
        setFlag(ItemHasNoContents); // clear: it only takes the drags
        setAcceptedMouseButtons(Qt::LeftButton);
        setAcceptHoverEvents(pointer != nullptr);
    }
    QRectF boundingRect() const override { return {0, 0, 520, 328}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

protected:
    // The panel hover: the pointer over the panel, the home card and its artwork.
    void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override { report(e->scenePos()); }
    void hoverEnterEvent(QGraphicsSceneHoverEvent* e) override { report(e->scenePos()); }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent*) override
    {
        if (!m_pointer)
            return;
        m_pointer->hoverPanel(std::nullopt, {});
        m_pointer->hoverCard(std::nullopt, {}, {});
    }
    void report(const QPointF& p)
    {
        if (!m_pointer)
            return;
        const QRectF panel = mapRectToScene(QRectF(0, 0, 520, 152));
        m_pointer->hoverPanel(p, panel);
        const QRectF card =
            ExpandedView::cardRect(panel, m_state ? m_state->notchSize().height() : 32);
        if (card.contains(p))
            m_pointer->hoverCard(p, card, ExpandedView::artRect(card));
        else
            m_pointer->hoverCard(std::nullopt, card, ExpandedView::artRect(card));
    }

    void mousePressEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (!HitGate::open(this)) {
            e->ignore();
            return;
        }
        m_start = e->screenPos();
        m_started = false;
        m_velocity = 0;
        m_lastY = 0;
        m_lastT = Clock::now();
        e->accept();
    }
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override
    {
        const QPointF d = e->screenPos() - m_start;
        if (!m_started && std::hypot(d.x(), d.y()) < 3)
            return;
        m_started = true;
        const double now = Clock::now();
        // events closer than a frame count as a frame apart
        const double dt = std::max(now - m_lastT, 1.0 / 120);
        m_velocity = 0.7 * m_velocity + 0.3 * (d.y() - m_lastY) / dt;
        m_lastY = d.y();
        m_lastT = now;
        if (m_bridge)
            m_bridge->drag(d.y());
    }
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override
    {
        if (!m_bridge || !m_started)
            return;
        const double y = e->screenPos().y() - m_start.y();
        m_bridge->dragEnded(y, y + m_velocity * 0.25);
    }

private:
    QPointer<GestureBridge> m_bridge;
    QPointer<PointerField> m_pointer;
    QPointer<NotchState> m_state;
    QPointF m_start;
    bool m_started = false;
    double m_velocity = 0; // pt/s, smoothed
    double m_lastY = 0;
    double m_lastT = 0;
};

class Page : public QGraphicsObject
{
public:
    Page(const QRectF& rect, QGraphicsItem* parent)
        : QGraphicsObject(parent)
        , m_rect(rect)
    {
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return m_rect; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    QRectF m_rect;
};

} // namespace

ExpandedView::ExpandedView(const Models& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(models)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    // hidden until the panel opens: its cards measure their words then
    setOpacity(0);
    // the glow lies behind everything, in the classic and outfit looks only
    if (!MT::hidden(QStringLiteral("glow")) && !Porcelain::on() && !Porcelain::noir())
        new PanelGlow(models.pointer, this);
    m_surface = new DragSurface(models.bridge, models.pointer, models.state, this);
    const double h = models.state ? models.state->notchSize().height() : 32;
    const QRectF pages = pageRect(h);
    m_homePage = new Page(pages, this);
    if (!MT::hidden(QStringLiteral("home"))) {
        m_deck = new DeckView(models.nowPlaying,
                              models.state ? models.state->notchSize().width() : 190, models.motion,
                              models.ambience, models.conductor, pages.size(), m_homePage);
        m_deck->setPos(pages.topLeft());
        m_deck->home()->transport()->setPointer(models.pointer);
    }
    // the deck's words beside the camera, over the band as tall as the notch
    m_ears = new DeckEars({.state = models.state,
                           .shelf = models.shelf,
                           .bridge = models.bridge,
                           .motion = models.motion,
                           .ambience = models.ambience,
                           .mid = 520 / 2.0},
                          this);
    m_ears->setZValue(1);
    if (GestureLook* look = models.look) {
        const auto volume = [ears = m_ears, look = QPointer<GestureLook>(look)] {
            if (look)
                ears->setVolume(look->sysLevel(), look->volRoute());
        };
        connect(look, &GestureLook::sysLevelChanged, m_ears, volume);
        connect(look, &GestureLook::volRouteChanged, m_ears, volume);
        volume();
    }
    m_shelfPage = new Page(pages, this);
    // the shelf's tiles lean and lift as the media views' tiles do
    ShelfItem::lean = {.scale = TileTilt::scale,
                       .angles = [](const QPointF& p, const QRectF& tile) {
                           const TileTilt::Angles a = TileTilt::tile(p, tile);
                           return QPointF(a.yaw, a.pitch);
                       }};
    // the pane's tab bar and clipboard pane are the cards'
    const ShelfView::Pane pane{
        .bar = [](QGraphicsItem* parent, double width, bool hasFiles) -> QGraphicsObject* {
            return new ShelfPaneBar(hasFiles, width, &ShelfPane::shared(), parent);
        },
        .hasFiles =
            [](QGraphicsObject* bar, bool hasFiles) {
                if (auto* b = qobject_cast<ShelfPaneBar*>(bar))
                    b->setHasFiles(hasFiles);
            },
        .clip = [](QGraphicsItem* parent, const QSizeF& size) -> QGraphicsObject* {
            return clipPane(parent, size);
        },
        .clipboard = [] { return ShelfPane::shared().clipboard(); },
        .note =
            [](QGraphicsObject* bar, const QString& subject, const QString& line) {
                if (auto* b = qobject_cast<ShelfPaneBar*>(bar))
                    b->setNote(subject, line);
            },
    };
    auto* shelfView = new ShelfView({.shelf = models.shelf,
                                     .fx = models.dropFX,
                                     .pointer = models.pointer,
                                     .bridge = models.bridge,
                                     .motion = models.motion,
                                     .pane = pane},
                                    pages.size(), m_shelfPage);
    connect(&ShelfPane::shared(), &ShelfPane::clipboardChanged, shelfView, &ShelfView::paneChanged);
    shelfView->setPos(pages.topLeft());
    if (models.state) {
        shelfView->setTargeted(models.state->dropTargeted());
        connect(models.state, &NotchState::dropTargetedChanged, shelfView,
                [shelfView, state = QPointer<NotchState>(models.state)] {
                    if (state)
                        shelfView->setTargeted(state->dropTargeted());
                });
    }
    m_tall = new TallLayer(models.motion, models.state, models.nowPlaying, models.shelf,
                           models.ambience, models.conductor, this);
    if (models.motion)
        connect(models.motion, &NotchMotion::changed, this, &ExpandedView::refresh);
    refresh();
}

QVariant ExpandedView::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemOpacityHasChanged && opacity() > 0)
        FirstShow::shown(this);
    return QGraphicsObject::itemChange(change, value);
}

QRectF ExpandedView::pageRect(double notchH)
{
    return PageSlot::rect(notchH);
}

QRectF ExpandedView::cardRect(const QRectF& panel, double notchH)
{
    const double top = notchH + 8;
    return {panel.left() + 28, top, 300, std::max(0.0, panel.bottom() - 12 - top)};
}

QRectF ExpandedView::artRect(const QRectF& card)
{
    return {card.left(), card.center().y() - 40 - 2, 80, 80};
}

void ExpandedView::refresh()
{
    if (!m.motion)
        return;
    const bool rm = MT::reduceMotion();
    const double page = m.motion->page().x;
    PageSlot::apply(m_homePage, m_homePage->boundingRect(), PageSlot::look(page, 0, rm));
    PageSlot::apply(m_shelfPage, m_shelfPage->boundingRect(), PageSlot::look(page, 1, rm));
}
