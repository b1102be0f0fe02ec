#include "media/views/TransportRow.h"

#include "media/NowPlaying.h"
#include "media/views/HomeView.h"
#include "notch/MotionItems.h"
#include "notch/PointerField.h"
#include "ui/Bands.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

// ---- TransportHalo ----

namespace TransportHalo {

QPointF centre(int control)
{
    return {lens + control * (30 + TransportRow::spacing), lens};
}

int nearest(double x)
{
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(x - centre(i).x()) < std::abs(x - centre(best).x()))
            best = i;
    return best;
}

Look look(const QPointF& pointer)
{
    const int i = nearest(pointer.x());
    const QPointF c = centre(i);
    const QPointF d = pointer - c;
    const double k = std::clamp(std::hypot(d.x(), d.y()) / lens, 0.0, 1.0);
    return {.control = i,
            .centre = c + restOffset * (1 - k) + d * (0.5 * k),
            .radius = lens * (restScale + (1 - restScale) * k)};
}

} // namespace TransportHalo

// ---- TransportRow ----

// Drawn behind the row, so the white play lens covers it at rest.
class TransportRow::Halo : public QGraphicsObject
{
public:
    explicit Halo(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setFlag(ItemStacksBehindParent);
        setAcceptedMouseButtons(Qt::NoButton);
        setOpacity(0);
    }
    QRectF boundingRect() const override { return {-30, -30, TransportRow::width + 60, 90}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        QRadialGradient g(m_look.centre, std::max(m_look.radius, 0.5));
        g.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.22f));
        g.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
        painter->setPen(Qt::NoPen);
        painter->setBrush(g);
        painter->drawEllipse(m_look.centre, m_look.radius, m_look.radius);
    }
    void follow(const std::optional<QPointF>& pointer)
    {
        const bool shown = pointer.has_value();
        if (shown && !(TransportHalo::look(*pointer) == m_look)) {
            m_look = TransportHalo::look(*pointer);
            update();
        }
        if (shown == m_shown)
            return;
        m_shown = shown;
        const double from = opacity();
        const double to = shown ? 1 : 0;
        if (m_fade)
            m_fade->stop();
        m_fade = new TokenAnimation(MT::anim(MT::halo), 0, this);
        connect(m_fade, &TokenAnimation::valueChanged, this,
                [this, from, to](double v) { setOpacity(from + (to - from) * v); });
        m_fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

private:
    TransportHalo::Look m_look = TransportHalo::look(TransportHalo::centre(1));
    bool m_shown = false;
    QPointer<TokenAnimation> m_fade;
};

namespace {

// The white disc behind the play glyph of the white-play look.
class PlayLens : public QGraphicsObject
{
public:
    explicit PlayLens(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return {-1, -1, 32, 32}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(Qt::white);
        Bands::ellipse(painter, boundingRect());
    }
};

} // namespace

const std::array<double, 3>& TransportRow::cascadeDelays()
{
    return MT::Content::controls;
}

TransportRow::TransportRow(NowPlaying* nowPlaying, const Parts& parts, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_nowPlaying(nowPlaying)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    if (parts.glow)
        m_halo = new Halo(this);
    m_previous = new Control(
        QStringLiteral("backward.fill"), 15, Control::Wiggle::backward, false,
        [this] { skip(false); }, this);
    m_middle = new Control(
        QStringLiteral("play.fill"), parts.whitePlay ? 17 : 22, Control::Wiggle::none, true,
        [this] {
            if (m_nowPlaying)
                m_nowPlaying->playPause();
        },
        this);
    m_next = new Control(
        QStringLiteral("forward.fill"), 15, Control::Wiggle::forward, false, [this] { skip(true); },
        this);
    // with the cascade each control comes in on the content clock in its own slot
    const std::array<Control*, 3> controls{m_previous, m_middle, m_next};
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const QPointF at(double(i) * (30 + spacing), 0);
        if (!parts.cascade) {
            controls[i]->setPos(at);
            continue;
        }
        auto* reveal = new RevealItem(parts.motion, Reveal(cascadeDelays()[i], Reveal::Axis::c),
                                      QRectF(0, 0, 30, 30), this);
        reveal->setPos(at);
        controls[i]->setParentItem(reveal);
    }
    if (parts.whitePlay) {
        m_middle->setInk(Qt::black);
        auto* lens = new PlayLens(m_middle->parentItem());
        lens->setPos(m_middle->pos());
        lens->stackBefore(m_middle);
    }
    if (nowPlaying)
        connect(nowPlaying, &NowPlaying::isPlayingChanged, this, &TransportRow::refresh);
    refresh();
}

void TransportRow::setPointer(PointerField* pointer)
{
    if (m_pointer == pointer || !m_halo)
        return;
    if (m_pointer)
        disconnect(m_pointer, nullptr, this, nullptr);
    m_pointer = pointer;
    if (pointer) {
        connect(pointer, &PointerField::panelPChanged, this, &TransportRow::followPointer);
        connect(pointer, &PointerField::panelInChanged, this, &TransportRow::followPointer);
    }
    followPointer();
}

void TransportRow::followPointer()
{
    std::optional<QPointF> at;
    if (m_pointer && m_pointer->panelIn() > 0 && isVisible()) {
        const QPointF p = mapFromScene(m_pointer->panelP());
        if (boundingRect().adjusted(-6, -6, 6, 6).contains(p))
            at = p;
    }
    m_halo->follow(at);
}

void TransportRow::refresh()
{
    const bool playing = m_nowPlaying && m_nowPlaying->isPlaying();
    m_middle->setIcon(playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
}

void TransportRow::skip(bool forward)
{
    if (forward)
        m_next->setTaps(++m_nextTaps);
    else
        m_previous->setTaps(++m_previousTaps);
    if (!m_nowPlaying)
        return;
    m_nowPlaying->setIntent(forward ? NowPlaying::Intent::next : NowPlaying::Intent::previous);
    m_nowPlaying->send(forward ? QStringLiteral("next track") : QStringLiteral("previous track"),
                       0.25);
}
