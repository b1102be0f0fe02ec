#include "shell/HoldRing.h"

#include "base/Clock.h"
#include "base/Math.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "ui/MT.h"

#include <QGraphicsDropShadowEffect>
#include <QLineF>
#include <QPainter>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace {

using Math::clamp01;
using Math::smoothstep;

constexpr double kFill = 0.28; // seconds for the whole ring at normal speed
constexpr int kChords = 32;    // per curve, to measure it
constexpr double kPen = 1.5;

// NaN and negatives give 0.

struct Cubic
{
    QPointF p0, p1, p2, p3;

    QPointF at(double t) const
    {
        const double u = 1 - t;
        return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
    }
    // Lengths along the curve at kChords + 1 evenly spaced parameters.
    std::array<double, kChords + 1> lengths() const
    {
        std::array<double, kChords + 1> out{};
        QPointF last = p0;
        for (int i = 1; i <= kChords; ++i) {
            const QPointF next = at(double(i) / kChords);
            out[i] = out[i - 1] + QLineF(last, next).length();
            last = next;
        }
        return out;
    }
    // The part from 0 to t (de Casteljau).
    Cubic head(double t) const
    {
        const QPointF a = p0 + (p1 - p0) * t;
        const QPointF b = p1 + (p2 - p1) * t;
        const QPointF c = p2 + (p3 - p2) * t;
        const QPointF ab = a + (b - a) * t;
        const QPointF bc = b + (c - b) * t;
        return {p0, a, ab, ab + (bc - ab) * t};
    }
};

// The parameter at which the curve has run `len`, from its chord table.
double paramAt(const std::array<double, kChords + 1>& lengths, double len)
{
    const auto it = std::lower_bound(lengths.begin() + 1, lengths.end(), len);
    if (it == lengths.end())
        return 1;
    const int i = int(it - lengths.begin());
    const double span = lengths[i] - lengths[i - 1];
    const double within = span > 0 ? (len - lengths[i - 1]) / span : 0;
    return (i - 1 + within) / kChords;
}

// One display frame, as the motion engine's frame timer runs.
std::chrono::milliseconds frameInterval()
{
    const MT::FrameRate rate =
        MT::lowPower() ? NotchMotion::frameRateLowPower : NotchMotion::frameRate;
    return std::chrono::milliseconds(int(1000 / rate.maximum));
}

} // namespace

HoldRing::HoldRing(NotchMotion* motion, NotchState* state, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , clock(&Clock::now)
    , m_motion(motion)
    , m_state(state)
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.6f));
    m_shadow->setBlurRadius(2); // Qt's radius spans about two of a 1 pt shadow's
    m_shadow->setOffset(0, 0);
    m_shadow->setEnabled(false); // its offscreen pass only while a ring shows
    setGraphicsEffect(m_shadow);

    m_frames.setTimerType(Qt::PreciseTimer);
    connect(&m_frames, &QTimer::timeout, this, &HoldRing::refresh);

    connect(motion, &NotchMotion::changed, this, &HoldRing::refresh);
    connect(state, &NotchState::holdRingStartChanged, this, &HoldRing::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &HoldRing::refresh);
    connect(state, &NotchState::hasPhysicalNotchChanged, this, &HoldRing::refresh);
    setVisible(false); // until a hold begins
    refresh();
}

double HoldRing::progress(double now, double start, double slowmo, bool reduce)
{
    if (reduce)
        return 1;
    return clamp01((now - start) / (kFill * slowmo));
}

double HoldRing::outset(double pk)
{
    return 1 - 2.5 * smoothstep(clamp01(2 * pk));
}

QPainterPath HoldRing::trimmed(const QPainterPath& path, double share)
{
    if (!(share > 0))
        return {};
    if (share >= 1)
        return path;

    // Measure every piece first, so the cut and the total agree.
    struct Piece
    {
        bool move = false;
        bool line = false;
        Cubic c;
        std::array<double, kChords + 1> lengths{};
        double length = 0;
    };
    std::vector<Piece> pieces;
    double total = 0;
    QPointF at;
    for (int i = 0; i < path.elementCount();) {
        const QPainterPath::Element e = path.elementAt(i);
        Piece piece;
        if (e.isMoveTo()) {
            piece.move = true;
            piece.c.p3 = e;
            ++i;
        } else if (e.isLineTo()) {
            piece.line = true;
            piece.c = {at, at, e, e};
            piece.length = QLineF(at, e).length();
            ++i;
        } else {
            piece.c = {at, e, path.elementAt(i + 1), path.elementAt(i + 2)};
            piece.lengths = piece.c.lengths();
            piece.length = piece.lengths.back();
            i += 3;
        }
        at = piece.c.p3;
        total += piece.length;
        pieces.push_back(piece);
    }

    const double want = share * total;
    double done = 0;
    QPainterPath out;
    for (const Piece& piece : pieces) {
        if (piece.move) {
            out.moveTo(piece.c.p3);
            continue;
        }
        const bool last = done + piece.length >= want;
        if (piece.line) {
            const double t = last && piece.length > 0 ? (want - done) / piece.length : 1;
            out.lineTo(piece.c.p0 + (piece.c.p3 - piece.c.p0) * t);
        } else {
            const Cubic c = last ? piece.c.head(paramAt(piece.lengths, want - done)) : piece.c;
            out.cubicTo(c.p1, c.p2, c.p3);
        }
        if (last)
            break;
        done += piece.length;
    }
    return out;
}

void HoldRing::refresh()
{
    if (!m_motion || !m_state)
        return;
    std::optional<Ring> next;
    if (const std::optional<double> start = m_state->holdRingStart()) {
        Ring r;
        r.g = ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(),
                                     false);
        r.outset = outset(m_motion->pk().x);
        r.progress = progress(clock(), *start, MT::slowmo(), MT::reduceMotion());
        next = r;
    }
    if (next != m_ring) {
        if (next && (!m_ring || next->g != m_ring->g))
            setTransform(hangingScale(next->g));
        m_shadow->setEnabled(next.has_value());
        const QRectF bounds =
            next ? LiquidNotch::rimReach(next->g, kNotchFrame, next->outset, kPen) : QRectF();
        if (bounds != m_bounds) {
            prepareGeometryChange();
            m_bounds = bounds;
        }
        m_ring = next;
        update();
        setVisible(m_ring.has_value());
    }
    syncFrames();
}

void HoldRing::syncFrames()
{
    // once complete the ring only changes with the outline, which signals itself
    const bool live = m_ring && m_ring->progress < 1 && isVisible() && scene();
    if (live && !m_frames.isActive())
        m_frames.start(frameInterval());
    else if (!live)
        m_frames.stop();
}

QVariant HoldRing::itemChange(GraphicsItemChange change, const QVariant& value)
{
    if (change == ItemVisibleHasChanged || change == ItemSceneHasChanged)
        syncFrames();
    return QGraphicsObject::itemChange(change, value);
}

void HoldRing::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_ring || !(m_ring->progress > 0))
        return;
    const QPainterPath rim = LiquidNotch::rimPath(m_ring->g, kNotchFrame, m_ring->outset);
    QPen pen(QColor::fromRgbF(1, 1, 1, 0.7f), kPen, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(trimmed(rim, m_ring->progress), pen);
}
