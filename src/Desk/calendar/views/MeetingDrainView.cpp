#include "Desk/calendar/views/MeetingDrainView.h"

#include "Desk/calendar/CalendarModel.h"
#include "Desk/calendar/MeetingDrain.h"
#include "Desk/calendar/MeetingDrainRules.h"
#include "base/Defaults.h"
#include "light/RimPaths.h"
#include "notch/LiquidNotch.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "ui/MT.h"
#include "ui/StyleA.h"
#include "ui/TokenAnimation.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

namespace {

constexpr double kOutset = 1; // pt outside the shell's sides and bottom
constexpr double kWidth = 1.5;

QColor mixed(double coral)
{
    const QColor white = QColor::fromRgbF(1, 1, 1, 0.55f);
    const QColor accent = StyleA::coral();
    const auto lerp = [coral](float a, float b) { return float(a + (b - a) * coral); };
    return QColor::fromRgbF(
        lerp(white.redF(), accent.redF()), lerp(white.greenF(), accent.greenF()),
        lerp(white.blueF(), accent.blueF()), lerp(white.alphaF(), accent.alphaF()));
}

} // namespace

MeetingDrainView::MeetingDrainView(const Inputs& inputs, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(inputs)
{
    if (!m.calendar)
        m.calendar = &CalendarModel::shared();
    if (!m.settings)
        m.settings = &Defaults::standard();
    if (!m.now)
        m.now = [] { return QDateTime::currentDateTimeUtc(); };
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.5f));
    m_shadow->setBlurRadius(4); // Qt's blur radius spans about two of a 2 pt shadow's
    m_shadow->setOffset(0, 0);
    m_shadow->setEnabled(false);
    setGraphicsEffect(m_shadow);

    m_redraw.setInterval(redrawSeconds * 1000);
    connect(&m_redraw, &QTimer::timeout, this, &MeetingDrainView::refresh);
    connect(m.motion, &NotchMotion::changed, this, &MeetingDrainView::refresh);
    for (auto signal : {&NotchState::expandedChanged, &NotchState::quietChanged,
                        &NotchState::holdRingStartChanged, &NotchState::notchSizeChanged,
                        &NotchState::hasPhysicalNotchChanged})
        connect(m.state, signal, this, &MeetingDrainView::refresh);
    connect(m.calendar, &CalendarModel::stampChanged, this, &MeetingDrainView::refresh);
    connect(m.calendar, &CalendarModel::eventsChanged, this, &MeetingDrainView::refresh);
    setVisible(false); // until a meeting runs
    refresh();
}

void MeetingDrainView::refresh()
{
    if (!m.motion || !m.state || !m.calendar)
        return;
    std::optional<Line> next;
    // every motion frame asks: the state's own flags first, the setting, the
    // clock and the calendar only when they may show a line
    const bool allowed = !m.state->expanded() && !m.state->quiet() && !m.state->holdRingStart() &&
                         MeetingDrain::on(*m.settings);
    const QDateTime t =
        allowed ? MeetingDrainRules::seen(m.now(), m.calendar->stamp()) : QDateTime();
    const std::optional<DeskEvent> meeting =
        allowed ? MeetingDrainRules::current(m.calendar->events(), t) : std::nullopt;
    if (meeting)
        next = Line{.g = ShellGeometry::compute(*m.motion, m.state->notchSize(),
                                                m.state->hasPhysicalNotch(), false),
                    .share = MeetingDrainRules::left(*meeting, t),
                    .coral = MeetingDrainRules::coral(*meeting, t)};

    // the timeline runs only while a line shows
    if (next && !m_redraw.isActive())
        m_redraw.start();
    else if (!next)
        m_redraw.stop();
    if (next == m_line)
        return;

    const bool turned = next && m_line && next->coral != m_line->coral;
    if (next && (!m_line || next->g != m_line->g))
        setTransform(hangingScale(next->g));
    if (m_fade && (turned || !next || !m_line))
        m_fade->stop(); // deletes it
    if (turned) {
        const double from = m_mix;
        const double to = next->coral ? 1 : 0;
        m_fade = TokenAnimation::run(MT::anim(MT::cardIn), 0, this, [this, from, to](double v) {
            setMix(from + (to - from) * v);
        });
    } else if (next && !m_line) {
        m_mix = next->coral ? 1 : 0; // a line that appears takes its colour at once
    }
    m_shadow->setEnabled(next.has_value());
    const QRectF bounds =
        next ? LiquidNotch::rimReach(next->g, kNotchFrame, kOutset, kWidth) : QRectF();
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    m_line = next;
    update();
    setVisible(m_line.has_value()); // nothing to draw: not even a paint pass
    emit lineChanged();
}

QPainterPath MeetingDrainView::covered() const
{
    if (!m_line)
        return {};
    QPainterPathStroker stroker;
    stroker.setWidth(kWidth + 2); // the smoothed edge and the shadow's core
    stroker.setCapStyle(Qt::RoundCap);
    return transform().map(stroker.createStroke(path(*m_line)));
}

void MeetingDrainView::setMix(double mix)
{
    if (m_mix == mix)
        return;
    m_mix = mix;
    update();
}

QPainterPath MeetingDrainView::path(const Line& line)
{
    const MeetingDrainRules::Trim part = MeetingDrainRules::trim(line.share);
    if (!(part.to > part.from))
        return {};
    const QPainterPath rim = LiquidNotch::rimPath(line.g, kNotchFrame, kOutset);
    return RimPaths::trimmed(rim, part.from, part.to);
}

void MeetingDrainView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_line)
        return;
    const QPainterPath line = path(*m_line);
    if (line.isEmpty())
        return;
    QPen pen(mixed(m_mix), kWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->strokePath(line, pen);
}
