#include "Tovo/views/TovoEars.h"

#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/views/EarsClock.h"
#include "Tovo/views/FuseRing.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeModel.h"
#include "ui/Font.h"
#include "ui/Inks.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

constexpr double kInside = 14;    // pt by which each ear reaches under the notch
constexpr double kRowGap = 4;     // pt between the mark and the count
constexpr double kHidden = 0.001; // visibility at or under which nothing is drawn

QColor white(double alpha)
{
    return QColor::fromRgbF(1, 1, 1, float(alpha));
}

QFont leftFont()
{
    return Font::ui(12, Font::Weight::bold);
}

QFont rightFont()
{
    return Font::ui(12, Font::Weight::semibold);
}

double textWidth(const QString& text, const QFont& font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

double smooth(double x)
{
    return x * x * (3 - 2 * x);
}

double rightContentWidth(const PulseEars& ears)
{
    double w = EarMark::size(ears.fuse, ears.stale);
    if (ears.waiting)
        w += kRowGap + textWidth(QString::number(*ears.waiting), rightFont());
    return w;
}

} // namespace

QPainterPath EarTab::path(const QRectF& r, int side)
{
    const double k = std::min({corner, r.width() / 2, r.height()});
    QPainterPath p;
    p.moveTo(r.topLeft());
    p.lineTo(r.topRight());
    if (side > 0) {
        p.lineTo(r.right(), r.bottom() - k);
        p.quadTo(r.bottomRight(), QPointF(r.right() - k, r.bottom()));
        p.lineTo(r.bottomLeft());
    } else {
        p.lineTo(r.bottomRight());
        p.lineTo(r.left() + k, r.bottom());
        p.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - k));
    }
    p.closeSubpath();
    return p;
}

double EarMark::size(const std::optional<Fuse>& fuse, bool stale)
{
    if (fuse)
        return 11;
    return stale ? 7 : 6;
}

void EarMark::paint(QPainter* painter, const QRectF& rect, const std::optional<Fuse>& fuse,
                    bool stale)
{
    if (fuse) {
        FuseRing::paint(painter, rect, *fuse, {.lineWidth = 2, .ink = Qt::white});
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (stale) {
        // stroked inside the shape
        const double w = 1.2;
        painter->setPen(QPen(white(0.7), w));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2));
    } else {
        painter->setPen(Qt::NoPen);
        painter->setBrush(white(0.9));
        painter->drawEllipse(rect);
    }
    painter->restore();
}

TovoEars::TovoEars(const Inputs& in, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_in(in)
    , m_motion(in.motion)
    , m_state(in.state)
    , m_live(in.live)
    , m_veil(in.veil)
    , m_mode(in.mode)
    , m_timer(new QTimer(this))
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &TovoEars::evaluate);
    if (m_motion)
        connect(m_motion, &NotchMotion::changed, this, &TovoEars::follow);
    if (m_state) {
        connect(m_state, &NotchState::quietChanged, this, &TovoEars::evaluate);
        connect(m_state, &NotchState::notchSizeChanged, this, &TovoEars::evaluate);
    }
    if (m_live) {
        connect(m_live, &TovoLive::changed, this, &TovoEars::evaluate);
        // signing out empties the ears whatever pulse is kept
        connect(&m_live->hub(), &TovoHub::changed, this, &TovoEars::evaluate);
    }
    if (m_veil)
        connect(m_veil, &VeilCenter::reasonsChanged, this, &TovoEars::evaluate);
    if (m_mode)
        connect(m_mode, &ModeModel::modeChanged, this, &TovoEars::evaluate);
    evaluate();
}

double TovoEars::visibility(double ph, double vol, double pk)
{
    const double a = std::clamp(ph / 0.2, 0.0, 1.0);
    const double b = std::clamp(std::min(std::max(vol, pk), 1.0) / 0.4, 0.0, 1.0);
    return (1 - smooth(a)) * (1 - smooth(b));
}

TovoEars::Layout TovoEars::layout(const PulseEars& ears, const ShellGeometry& geo, double h)
{
    Layout out;
    const double c = geo.offsetX + kNotchFrame.width() / 2;
    const double w2 = geo.width / 2;
    if (ears.overdue) {
        const double w =
            EarTab::outer + textWidth(QString::number(*ears.overdue), leftFont()) + EarTab::inner;
        const double end = std::max(0.0, c - w2 + kInside);
        out.left = QRectF(end - w, 0, w, h);
    }
    if (ears.waiting || ears.fuse) {
        const double w = EarTab::inner + rightContentWidth(ears) + EarTab::outer;
        out.right = QRectF(c + w2 - kInside, 0, w, h);
    }
    return out;
}

QDateTime TovoEars::now() const
{
    return m_in.now ? m_in.now() : QDateTime::currentDateTimeUtc();
}

bool TovoEars::drawing() const
{
    const bool fullMode = !m_mode || m_mode->mode() == OmbryMode::full;
    return fullMode && !m_ears.isEmpty() && m_v > kHidden && !(m_state && m_state->quiet());
}

void TovoEars::evaluate()
{
    const QDateTime t = now();
    const bool veiled = m_veil && !m_veil->reasons().empty();
    const PulseEars ears = m_live ? m_live->ears(veiled, t) : PulseEars::none();
    const QString key = EarsClock::key(ears);
    if (m_key && *m_key != key) {
        m_was = m_ears;
        m_blend = 0;
        if (m_animation)
            m_animation->stop();
        auto* animation = new TokenAnimation(MT::anim(MT::cardIn), 0, this);
        connect(animation, &TokenAnimation::valueChanged, this, [this](double v) {
            m_blend = std::clamp(v, 0.0, 1.0);
            place();
            update();
        });
        connect(animation, &QAbstractAnimation::finished, this, [this] {
            m_blend = 1;
            place();
            update();
        });
        m_animation = animation;
        animation->start(QAbstractAnimation::DeleteWhenStopped);
    }
    m_key = key;
    m_ears = ears;

    // one single-shot timer at the next listed date, re-armed here each time
    const QList<QDateTime> dates =
        EarsClock::dates(ears, t, m_live ? m_live->pulseAt() : std::nullopt);
    m_timer->stop();
    m_next.reset();
    if (dates.size() > 1) {
        m_next = dates.at(1);
        m_timer->start(int(std::clamp<qint64>(t.msecsTo(*m_next), 0, INT_MAX)));
    }
    follow();
    update();
}

void TovoEars::follow()
{
    if (m_motion && m_state) {
        m_geo = ShellGeometry::compute(*m_motion, m_state->notchSize(), m_state->hasPhysicalNotch(),
                                       false);
        m_v = visibility(m_motion->ph().x, m_motion->vol().x, m_motion->pk().x);
    } else {
        m_geo = ShellGeometry{.width = 190, .height = 32};
        m_v = 1;
    }
    // stretched with the outline about the top centre of the drawn notch
    setTransform(hangingScale(m_geo));
    setOpacity(std::clamp(m_v, 0.0, 1.0));
    setVisible(drawing());
    place();
}

void TovoEars::place()
{
    QRectF r;
    if (drawing()) {
        const double h = m_state ? m_state->notchSize().height() : 32;
        for (const PulseEars* ears : {&m_ears, &m_was}) {
            if (ears->isEmpty() || (ears == &m_was && m_blend >= 1))
                continue;
            const Layout at = layout(*ears, m_geo, h);
            for (const std::optional<QRectF>& tab : {at.left, at.right})
                if (tab)
                    r |= *tab;
        }
    }
    // smoothed edges
    if (!r.isNull())
        r.adjust(-1, -1, 1, 1);
    if (r == m_bounds)
        return;
    prepareGeometryChange();
    m_bounds = r;
}

void TovoEars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!drawing())
        return;
    if (m_blend < 1)
        paintEars(painter, m_was, 1 - m_blend);
    paintEars(painter, m_ears, m_blend);
}

void TovoEars::paintEars(QPainter* painter, const PulseEars& ears, double alpha) const
{
    if (ears.isEmpty() || alpha <= 0)
        return;
    const double h = m_state ? m_state->notchSize().height() : 32;
    const Layout at = layout(ears, m_geo, h);
    painter->save();
    painter->setOpacity(painter->opacity() * alpha);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    if (at.left) {
        const QRectF tab = *at.left;
        painter->fillPath(EarTab::path(tab, -1), Qt::black);
        const bool alarm = ears.terracotta && !ears.stale;
        painter->setFont(leftFont());
        painter->setPen(alarm ? TovoInk::terracotta() : white(0.75));
        painter->drawText(tab.adjusted(EarTab::outer, 0, -EarTab::inner, 0), Qt::AlignCenter,
                          QString::number(*ears.overdue));
    }
    if (at.right) {
        const QRectF tab = *at.right;
        painter->fillPath(EarTab::path(tab, +1), Qt::black);
        const double mark = EarMark::size(ears.fuse, ears.stale);
        const double x = tab.left() + EarTab::inner;
        EarMark::paint(painter, QRectF(x, tab.center().y() - mark / 2, mark, mark), ears.fuse,
                       ears.stale);
        if (ears.waiting) {
            painter->setFont(rightFont());
            painter->setPen(white(0.9));
            const double tx = x + mark + kRowGap;
            painter->drawText(QRectF(tx, tab.top(), tab.right() - EarTab::outer - tx, tab.height()),
                              Qt::AlignVCenter | Qt::AlignLeft, QString::number(*ears.waiting));
        }
    }
    painter->restore();
}
