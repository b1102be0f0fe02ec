#include "shell/views/ContentLayer.h"

#include "base/Math.h"
#include "cards/ShortFade.h"
#include "cards/views/AlertBand.h"
#include "cards/views/ShortCard.h"
#include "deck/DeckView.h"
#include "light/Ambience.h"
#include "light/InteriorLight.h"
#include "light/SweepLight.h"
#include "media/HeroArtwork.h"
#include "media/NowPlaying.h"
#include "media/views/HomeView.h"
#include "media/views/PeekBand.h"
#include "media/views/TurntableRing.h"
#include "media/views/VialLiquid.h"
#include "notch/LiquidNotch.h"
#include "notch/MotionItems.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "shell/MenuItems.h"
#include "shell/MouthGlow.h"
#include "shell/NotchPanel.h"
#include "shell/gestures/GestureLook.h"
#include "shell/views/ExpandedView.h"
#include "shell/views/TimeRim.h"
#include "ui/MT.h"
#include "ui/Porcelain.h"
#include "ui/Transitions.h"
#include "ui/ViewKit.h"

#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneDragDropEvent>

namespace {

// Clips every layer to the outline of the same frame.
class Clip : public QGraphicsObject
{
public:
    explicit Clip(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setFlag(ItemClipsChildrenToShape);
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return kNotchFrame; }
    QPainterPath shape() const override
    {
        // While the panel paints, a shape fitted to what the layers reach
        // clips the same pixels as the curved outline, for a fraction of
        // what the whole outline costs the raster engine. Clicks always meet
        // the outline itself.
        const NotchHostingView* view = NotchHostingView::painting();
        if (!view)
            return outline();
        // a card blitted from its picture reaches only as far as it inks:
        // the clear rows above its words leave the outline's curves alone
        const Painted::Device device{view->viewportTransform(),
                                     view->viewport()->devicePixelRatioF()};
        QRectF drawn;
        // a const list: iterating the returned copy as it is would detach it
        const QList<QGraphicsItem*> children = childItems();
        for (const QGraphicsItem* child : children)
            if (const QRectF r = Painted::inked(child, device); !r.isNull())
                drawn |= child->mapRectToParent(r);
        // with room for smoothed edges
        return ShellMask::clip(m_g, m_notch, Porcelain::on(),
                               drawn.isNull() ? QRectF() : drawn.adjusted(-2, -2, 2, 2));
    }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    // The new clip; the caller tells the views what it uncovered or hid.
    void setOutline(const ShellGeometry& g, const QSizeF& notch)
    {
        m_g = g;
        m_notch = notch;
        m_path.reset();
    }

private:
    // built only when asked for: most frames clip with a rectangle
    const QPainterPath& outline() const
    {
        if (!m_path)
            m_path = ShellMask::path(m_g, m_notch, Porcelain::on());
        return *m_path;
    }

    ShellGeometry m_g;
    QSizeF m_notch;
    mutable std::optional<QPainterPath> m_path;
};

} // namespace

ContentLayer::ContentLayer(const Models& models, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(models)
    , m_drop(models.state, models.dropFX)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptDrops(true);
    m_clip = new Clip(this);
    // the open panel and the short card cross-fade; each keeps its own opacity
    m_panelBox = new GroupItem(m_clip);
    m_panelBox->setZValue(2);
    m_shortBox = new GroupItem(m_clip);
    m_shortBox->setZValue(3);
    Reveal reveal(0.14, Reveal::Axis::c);
    reveal.guards = false;
    m_shortReveal = new RevealItem(models.motion, reveal, kNotchFrame, m_shortBox);
    m_fader = new ShortFader(m_shortBox, m_panelBox, this);
    if (MouthGlow::wanted())
        m_mouth = new MouthGlow(models.motion, models.state, m_clip);
    m_peek = new PeekBand(models.motion, models.state, models.nowPlaying, models.band, m_clip);
    if (!MT::hidden(QStringLiteral("hero"))) {
        m_hero =
            new HeroArtwork(models.motion, models.state, models.nowPlaying, models.band, m_clip);
        m_hero->setZValue(7);
    }
    auto* vial = new VialLiquid(models.motion, models.state, m_clip);
    vial->setZValue(8);
    TurntableRing* ring = nullptr;
    if (!MT::hidden(QStringLiteral("turn"))) {
        ring = new TurntableRing(models.motion, models.state, models.nowPlaying, m_clip);
        ring->setZValue(9);
    }
    const auto look = [vial, ring, models] {
        const QColor tint = models.ambience ? models.ambience->palette().accent : QColor(Qt::white);
        vial->setTint(tint.isValid() ? tint : QColor(Qt::white));
        if (ring)
            ring->setTint(tint.isValid() ? tint : QColor(Qt::white));
        if (!models.look)
            return;
        vial->setTilt(models.look->sloshTilt());
        vial->setSound({.level = models.look->sysLevel(),
                        .route = models.look->volRoute(),
                        .muted = models.look->volMuted()});
        if (ring)
            ring->setHeld(models.look->ringOn());
    };
    if (models.look)
        connect(models.look, &GestureLook::changed, vial, look);
    if (models.ambience)
        connect(models.ambience, &Ambience::paletteChanged, vial, look);
    look();
    if (TimeRim::wanted())
        (new TimeRim(models, m_clip))->setZValue(10);
    // the sheen over everything inside the outline
    if (SweepLight::wanted()) {
        auto* sweep = new SweepLight({.motion = models.motion,
                                      .state = models.state,
                                      .ambience = models.ambience,
                                      .conductor = models.conductor},
                                     m_clip);
        sweep->setZValue(100);
        if (NowPlaying* music = models.nowPlaying) {
            sweep->setArtwork(music->artworkID());
            connect(music, &NowPlaying::artworkIDChanged, sweep,
                    [sweep, music] { sweep->setArtwork(music->artworkID()); });
        }
    }
    if (m_mouth)
        m_mouth->setZValue(4);
    m_peek->setZValue(5);
    m_alert = new AlertBand({.motion = models.motion, .state = models.state, .band = models.band},
                            m_clip);
    m_alert->setZValue(6);
    connect(models.motion, &NotchMotion::changed, this, &ContentLayer::refresh);
    connect(models.motion, &NotchMotion::contentAsleepChanged, this, &ContentLayer::refresh);
    // the open panel lays itself out for one notch: a new notch builds it again
    connect(models.state, &NotchState::notchSizeChanged, this, [this] {
        if (m_expanded) {
            m_expanded->hide();
            m_expanded->deleteLater();
            m_expanded = nullptr;
        }
    });
    for (auto signal : {&NotchState::expandedChanged, &NotchState::warmChanged,
                        &NotchState::notchSizeChanged, &NotchState::shortCardChanged,
                        &NotchState::momentChanged, &NotchState::hasPhysicalNotchChanged})
        connect(models.state, signal, this, &ContentLayer::refresh);
    refresh();
}

bool ContentLayer::panelTakesHits(bool contentAsleep, bool shortCard, double c)
{
    return !contentAsleep && !shortCard && InkContainer::takesHits(c);
}

double ContentLayer::porcelainScale(double shellHeight, double notchHeight)
{
    return 1 - 0.15 * Math::smoothstep((shellHeight - notchHeight) / 14);
}

QPainterPath ContentLayer::shape() const
{
    return LiquidNotch{m_g}.path(kNotchFrame);
}

void ContentLayer::refresh()
{
    if (!m.motion || !m.state)
        return;
    const QSizeF notch = m.state->notchSize();
    const ShellGeometry g =
        ShellGeometry::compute(*m.motion, notch, m.state->hasPhysicalNotch(), false);
    if (g != m_g || notch != m_clipNotch) {
        // What the new clip uncovers or hides: anything under a new housing
        // (a new notch); nothing to tell when a new transform repaints the
        // content whole; else the band the outline moved through. Where the
        // content hangs as the shell does, the shell's own band repaints
        // that; the porcelain content shrinks inside its shell and tells it.
        const ShellGeometry was = m_g;
        const bool newNotch = notch != m_clipNotch;
        const QTransform before = transform();
        m_g = g;
        m_clipNotch = notch;
        const double k = Porcelain::on() ? porcelainScale(g.height, notch.height()) : 1;
        setTransform(hangingScale(g, k));
        static_cast<Clip*>(m_clip)->setOutline(g, notch);
        if (newNotch)
            Painted::changed(m_clip, {m_clip->boundingRect()});
        else if (transform() == before && Porcelain::on())
            Painted::changed(m_clip, LiquidNotch::changed(was, g, kNotchFrame));
    }
    const double ph = m.motion->ph().x;
    const double c = m.motion->c().x;
    const bool want = panelPresent(ph, c, m.state->expanded(), m.state->warm()) &&
                      !MT::hidden(QStringLiteral("expanded"));
    if (want && !m_expanded) {
        m_expanded = new ExpandedView(m, m_panelBox);
    } else if (!want && m_expanded) {
        m_expanded->hide();
        m_expanded->deleteLater();
        m_expanded = nullptr;
    }
    if (m_hero)
        m_hero->setCard(m_expanded && m_expanded->deck() ? m_expanded->deck()->home() : nullptr);
    refreshInterior(ph, g);
    if (m_expanded) {
        m_expanded->setPos((640 - 520) / 2.0 + g.offsetX, 0);
        m_expanded->setOpacity(openOrOpening(ph, m.state->expanded()) ? 1 : 0);
        HitGate::set(m_expanded, panelTakesHits(m.motion->contentAsleep(),
                                                m.state->shortCard().has_value(), c));
    }
    refreshShort(ph, g);
}

void ContentLayer::refreshInterior(double ph, const ShellGeometry& g)
{
    const bool want =
        (openOrOpening(ph, m.state->expanded()) || m.state->warm()) && InteriorLight::wanted();
    if (want && !m_interior) {
        m_interior = new InteriorLight({.ambience = m.ambience, .conductor = m.conductor}, m_clip);
        m_interior->setZValue(1);
    } else if (!want && m_interior) {
        m_interior->hide();
        m_interior->deleteLater();
        m_interior = nullptr;
    }
    if (!m_interior)
        return;
    const Interior place =
        interiorPlace(g, m.state->notchSize().height(), Math::clamp01(m.motion->tall().x));
    m_interior->setPos(place.pos);
    m_interior->setFrame(place.frame);
    m_interior->setOpacity(interiorOpacity(ph));
}

ContentLayer::Interior ContentLayer::interiorPlace(const ShellGeometry& g, double notchH,
                                                   double tall)
{
    const double w = std::max(g.width, 520.0);
    const double h = std::max(g.height, 152.0);
    // the light centres on the cover's resting slot under the open notch
    const QPointF cover = HeroPath::home(notchH, 0, tall).rect.center();
    return {.pos = QPointF((kNotchFrame.width() - w) / 2 + g.offsetX, 0),
            .frame = {.notchH = notchH,
                      .width = w,
                      .height = h,
                      .anchor = cover - QPointF(kNotchFrame.width() / 2 - w / 2, 0)}};
}

double ContentLayer::interiorOpacity(double ph)
{
    return Math::smoothstep((ph - 0.35) / 0.65);
}

void ContentLayer::refreshShort(double ph, const ShellGeometry& g)
{
    const std::optional<ShortMoment> card = m.state->shortCard();
    const double leaving = m.motion->axis(NotchMotion::Key::short_).x;
    // a leaving card keeps the moment's content until it has shrunk away
    const std::optional<ShortMoment> moment = card ? card : m.state->moment();
    const bool want =
        moment && !MT::hidden(QStringLiteral("short")) &&
        ((card && openOrOpening(ph, m.state->expanded())) || (m_short && leaving > 0.002));
    const QSizeF notch = m.state->notchSize();
    if (m_short && (!want || m_shortFor != std::pair(*moment, notch))) {
        m_short->hide();
        m_short->deleteLater();
        m_short = nullptr;
        m_shortFor.reset();
    }
    if (want && !m_short) {
        m_short = new ShortCard(*moment, notch, m.bridge, ShortCard::live(*moment), m_shortReveal);
        m_shortFor = std::pair(*moment, notch);
    }
    m_fader->setCard(card.has_value() && m_short);
    if (!m_short)
        return;
    m_short->setPos((kNotchFrame.width() - m_short->boundingRect().width()) / 2 + g.offsetX, 0);
    HitGate::set(m_short, card.has_value() && !m.motion->contentAsleep());
}

void ContentLayer::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    const auto info = ShelfDropDelegate::Info::from(event->scenePos(), event->mimeData());
    if (!m_drop.validateDrop(info)) {
        event->ignore();
        return;
    }
    m_drop.dropEntered(info);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ContentLayer::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    const auto info = ShelfDropDelegate::Info::from(event->scenePos(), event->mimeData());
    if (m_drop.dropUpdated(info) == ShelfDropDelegate::Proposal::copy) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ContentLayer::dragLeaveEvent(QGraphicsSceneDragDropEvent* event)
{
    m_drop.dropExited(ShelfDropDelegate::Info::from(event->scenePos(), event->mimeData()));
}

void ContentLayer::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    const auto info = ShelfDropDelegate::Info::from(event->scenePos(), event->mimeData());
    if (m_drop.performDrop(info)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void ContentLayer::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    event->accept();
    MenuItems::popup(event->screenPos());
}
