#include "media/HeroArtwork.h"

#include "media/NowPlaying.h"
#include "media/views/HomeView.h"
#include "media/views/PeekBand.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "pills/PillModel.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"
#include "ui/Transitions.h"

#include <algorithm>

namespace {

QRectF blendRect(const QRectF& a, const QRectF& b, double t)
{
    const auto l = [t](double x, double y) { return x + (y - x) * t; };
    return {l(a.x(), b.x()), l(a.y(), b.y()), l(a.width(), b.width()), l(a.height(), b.height())};
}

} // namespace

namespace HeroPath {

Slot home(double notch, double offsetX, double tall)
{
    Slot s{QRectF(offsetX + 88, notch + 8 + (152 - notch - 8 - 12 - 80) / 2 - 2, 80, 80),
           MT::Hero::cardRadius()};
    if (tall <= 0)
        return s;
    const double t = std::min(tall, 1.0);
    const QRectF big(offsetX + 88, notch + 8, 136, 136);
    return {blendRect(s.rect, big, t), s.radius + (16 - s.radius) * t};
}

Slot paged(const Slot& home, const QRectF& page, const PageSlot::Look& look)
{
    const QTransform t = PageSlot::effect(look).transform(page);
    return {t.mapRect(home.rect), home.radius * look.scale};
}

Slot wing(const ShellGeometry& g, const QSizeF& notch)
{
    const double side = notch.height() - 12;
    return {QRectF(320 + g.offsetX - g.width / 2 + 14, (notch.height() - side) / 2, side, side),
            MT::Hero::wingRadius()};
}

Slot peek(const QSizeF& notch, double wings, double pkText)
{
    return {PeekBand::layout(notch, wings, pkText).art, 8};
}

Slot lerp(const Slot& a, const Slot& b, double t)
{
    return {blendRect(a.rect, b.rect, t), a.radius + (b.radius - a.radius) * t};
}

Slot flight(const Slot& from, const Slot& to, double pa)
{
    const QPointF p0 = from.rect.center();
    const QPointF p2 = to.rect.center();
    const QPointF p1(p2.x(), p0.y()); // sideways first, down into the card last
    const double u = 1 - pa;
    const QPointF c = u * u * p0 + 2 * u * pa * p1 + pa * pa * p2;
    const QSizeF size(from.rect.width() + (to.rect.width() - from.rect.width()) * pa,
                      from.rect.height() + (to.rect.height() - from.rect.height()) * pa);
    return {
        QRectF(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height()),
        from.radius + (to.radius - from.radius) * pa};
}

double haze(bool wing, double pa, double collapsedVis)
{
    if (wing) // a wing half out is still soft; fully out, sharp
        return 4 * (1 - std::clamp(collapsedVis, 0.0, 1.0));
    // soft as it leaves, sharp by the time it lands
    const double x = std::clamp(pa / 0.8, 0.0, 1.0);
    return 6 * (1 - x * x * (3 - 2 * x));
}

double collapsedBlend(double wingOut)
{
    const double x = std::clamp(wingOut / 0.45, 0.0, 1.0);
    return x * x;
}

} // namespace HeroPath

HeroArtwork::HeroArtwork(NotchMotion* motion, NotchState* state, NowPlaying* nowPlaying,
                         PillModel* band, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
    , m_nowPlaying(nowPlaying)
    , m_band(band)
    , m_mood(std::make_shared<SwapMood>())
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_key = nowPlaying->trackKey();
    m_art = new Artwork(nowPlaying->artwork(), 80, 12, this);
    connect(motion, &NotchMotion::changed, this, &HeroArtwork::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &HeroArtwork::refresh);
    connect(state, &NotchState::activityChanged, this, &HeroArtwork::refresh);
    connect(nowPlaying, &NowPlaying::changed, this, [this] {
        if (m_nowPlaying && m_nowPlaying->trackKey() != m_key)
            swapTrack();
        else if (m_nowPlaying)
            m_art->setImage(m_nowPlaying->artwork());
        refresh();
    });
    if (band)
        connect(band, &PillModel::lastChanged, this, &HeroArtwork::refresh);
    refresh();
}

void HeroArtwork::setCard(QGraphicsObject* card)
{
    if (m_card == card)
        return;
    if (m_card)
        disconnect(m_card, nullptr, this, nullptr);
    m_card = card;
    if (card) {
        connect(card, &QGraphicsObject::opacityChanged, this, &HeroArtwork::refresh);
        connect(card, &QGraphicsObject::visibleChanged, this, &HeroArtwork::refresh);
    }
    refresh();
}

double HeroArtwork::cardShown() const
{
    if (!m_card)
        return 1;
    return m_card->isVisibleTo(m_card->parentItem()) ? m_card->opacity() : 0;
}

bool HeroArtwork::shown() const
{
    return isVisible();
}

void HeroArtwork::refresh()
{
    if (!m_motion || !m_state || !m_nowPlaying)
        return;
    const QSizeF notch = m_state->notchSize();
    const ShellGeometry g =
        ShellGeometry::compute(*m_motion, notch, m_state->hasPhysicalNotch(), false);
    const double ph = std::clamp(m_motion->ph().x, 0.0, 1.0);
    const double a = m_motion->a().x;
    // a pill in the band shows its own symbol in the artwork slot
    const double pk = m_band && m_band->hasLast() ? 0 : std::clamp(m_motion->pk().x, 0.0, 1.0);
    const bool hasSource = m_nowPlaying->source().has_value();
    setVisible(hasSource && (ph > 0.002 || a > 0.2 || pk > 0.01));
    if (!isVisible())
        return;
    HeroPath::Slot closed = HeroPath::wing(g, notch);
    if (pk > 0) {
        const HeroPath::Slot band = HeroPath::peek(notch, a, m_motion->pkText().x);
        closed = {blendRect(closed.rect, band.rect, pk),
                  closed.radius + (band.radius - closed.radius) * pk};
    }
    // open, the cover turns with the home page and is gone with it
    const PageSlot::Look page = PageSlot::look(m_motion->page().x, 0, MT::reduceMotion());
    const QRectF pageRect = PageSlot::rect(notch.height()).translated(60 + g.offsetX, 0);
    const HeroPath::Slot open = HeroPath::paged(
        HeroPath::home(notch.height(), g.offsetX, std::clamp(m_motion->tall().x, 0.0, 1.0)),
        pageRect, page);
    const double opacity = 1 - ph * (1 - (page.drawn ? page.opacity : 0) * cardShown());
    setOpacity(opacity);
    if (opacity <= 0) {
        setVisible(false);
        return;
    }
    const HeroPath::Slot s = HeroPath::flight(closed, open, ph);
    if (s == m_slot)
        return;
    m_slot = s;
    const QList<QGraphicsItem*> children = childItems();
    for (QGraphicsItem* child : children)
        if (auto* art = qobject_cast<Artwork*>(child->toGraphicsObject()))
            place(art);
}

void HeroArtwork::place(Artwork* art)
{
    // the cover is drawn at its slot's size by scaling one 80-pt square
    art->setPos(m_slot.rect.topLeft());
    const double scale = m_slot.rect.width() / 80;
    art->setScale(scale);
    art->setRadius(scale > 0 ? m_slot.radius / scale : 0);
}

void HeroArtwork::swapTrack()
{
    m_key = m_nowPlaying->trackKey();
    m_mood->d = HomeView::moodDirection(m_nowPlaying->lastIntent());
    m_mood->collapsed = m_motion && m_motion->ph().x < 0.5;
    const SwapMood mood = *m_mood;
    const bool rm = MT::reduceMotion();
    const Swap::Transition t = Swap::hero(mood, rm);
    Artwork* old = m_art;
    old->setZValue(-1);
    auto* out = new TokenAnimation(t.out.anim, t.out.delay, old);
    connect(out, &TokenAnimation::valueChanged, old, [old, mood, rm](double p) {
        // the effect works in the cover's own 80-pt square
        Swap::heroOut(mood, p, rm).applyTo(old, QRectF(0, 0, 80, 80));
    });
    connect(out, &QAbstractAnimation::finished, old, [old] {
        old->hide();
        old->deleteLater();
    });
    out->start(QAbstractAnimation::DeleteWhenStopped);

    m_art = new Artwork(m_nowPlaying->artwork(), 80, 12, this);
    place(m_art);
    Artwork* art = m_art;
    const auto in = [art, mood, rm](double q) {
        Swap::heroIn(mood, q, rm).applyTo(art, QRectF(0, 0, 80, 80));
    };
    in(0);
    auto* anim = new TokenAnimation(t.in.anim, t.in.delay, art);
    connect(anim, &TokenAnimation::valueChanged, art, in);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}
