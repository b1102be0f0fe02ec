#include "media/views/TallScrubber.h"

#include "base/Clock.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "ui/Porcelain.h"
#include "ui/TabularDigits.h"
#include "ui/TokenAnimation.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kGap = 3; // between the bar and the times, pt
constexpr double kBox = 6; // the bar's room at its thickest, pt

QFont timeFont()
{
    QFont f = Font::ui(Porcelain::noir() ? 11 : 10, Font::Weight::medium);
    return f;
}

// The dark look (noir) draws the bar flat and thinner.
bool darkPorcelain()
{
    return Porcelain::noir();
}

} // namespace

// ---- TallScrubber ----

TallScrubber::TallScrubber(NowPlaying* nowPlaying, double width, bool draggable, Ambience* ambience,
                           AmbientConductor* conductor, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_nowPlaying(nowPlaying)
    , m_width(width)
    , m_draggable(draggable)
    , m_ambience(ambience)
    , m_conductor(conductor)
    , m_epoch(Clock::now())
    , m_barH(barHeight(false, Porcelain::noir()))
{
    setAcceptedMouseButtons(draggable ? Qt::LeftButton : Qt::NoButton);
    m_tick.setSingleShot(true);
    m_tick.setTimerType(Qt::PreciseTimer);
    connect(&m_tick, &QTimer::timeout, this, &TallScrubber::schedule);
    if (nowPlaying)
        connect(nowPlaying, &NowPlaying::changed, this, &TallScrubber::follow);
    if (conductor)
        connect(conductor, &AmbientConductor::rimLiveChanged, this, &TallScrubber::follow);
    if (ambience)
        connect(ambience, &Ambience::paletteChanged, this, [this] { update(); });
    follow();
}

QString TallScrubber::time(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0:00");
    const long long s = std::max(0LL, (long long)std::floor(seconds));
    return QString::asprintf("%lld:%02lld", s / 60, s % 60);
}

double TallScrubber::interval(double duration, double width)
{
    return std::min(std::max(duration / std::max(2 * width, 1.0), 0.25), 2.0);
}

bool TallScrubber::live(bool playing, bool rimLive, bool scrubbing)
{
    return playing && rimLive && !scrubbing;
}

double TallScrubber::fraction(std::optional<double> scrub, std::optional<double> position,
                              double duration)
{
    if (scrub)
        return *scrub;
    if (duration <= 0)
        return 0;
    return std::clamp(position.value_or(0) / duration, 0.0, 1.0);
}

double TallScrubber::barHeight(bool scrubbing, bool noir)
{
    if (scrubbing)
        return 6;
    return noir ? 3 : 4;
}

double TallScrubber::knobX(double f, double width)
{
    return std::min(fillWidth(f, width), width) - 4.5;
}

QString TallScrubber::remaining(double f, double duration)
{
    return QStringLiteral("\u2212") + time(duration - f * duration);
}

bool TallScrubber::shown() const
{
    return m_nowPlaying && m_nowPlaying->source() && m_nowPlaying->duration() &&
           *m_nowPlaying->duration() > 0;
}

double TallScrubber::tickInterval() const
{
    return shown() ? interval(*m_nowPlaying->duration(), m_width) : 0;
}

QRectF TallScrubber::boundingRect() const
{
    const double times = QFontMetricsF(timeFont()).height();
    // room for the knob's glow on either side
    return {-8, -4, m_width + 16, kBox + kGap + times + 8};
}

void TallScrubber::setWidth(double width)
{
    if (m_width == width)
        return;
    prepareGeometryChange();
    m_width = width;
    follow();
}

QColor TallScrubber::accent() const
{
    if (Porcelain::touch())
        return Porcelain::coral();
    return m_ambience ? m_ambience->palette().accent : QColor(Qt::white);
}

void TallScrubber::follow()
{
    setVisible(shown());
    schedule();
}

void TallScrubber::schedule()
{
    m_tick.stop();
    const double now = Clock::now();
    const bool isLive = shown() && live(m_nowPlaying->isPlaying(),
                                        m_conductor && m_conductor->rimLive(), m_scrub.has_value());
    if (!isLive) {
        m_shownDate = now;
        update();
        return;
    }
    const PacedSchedule paced{m_epoch, tickInterval(), false};
    m_shownDate = paced.tick(now);
    m_tick.start(std::max(1, int(std::ceil((paced.tick(now) + paced.interval - now) * 1000))));
    update();
}

void TallScrubber::thicken()
{
    const double from = m_barH;
    const double to = barHeight(m_scrub.has_value(), Porcelain::noir());
    if (auto* running = qobject_cast<TokenAnimation*>(m_thickening.data()))
        running->stop();
    auto* anim = new TokenAnimation(MT::anim(MT::rimScrub), 0, this);
    m_thickening = anim;
    connect(anim, &TokenAnimation::valueChanged, this, [this, from, to](double v) {
        m_barH = from + (to - from) * v;
        update();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void TallScrubber::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!shown())
        return;
    const double D = *m_nowPlaying->duration();
    const double f = fraction(m_scrub, m_nowPlaying->position(m_shownDate), D);
    const bool dark = darkPorcelain();
    const double H = std::max(m_barH, 1.0);
    const QRectF bar(0, (kBox - H) / 2, m_width, H);
    const QColor tint = accent();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);

    QColor track = Color::onShell();
    track.setAlphaF(dark ? 0.5f : 0.15f);
    painter->setBrush(track);
    painter->drawRoundedRect(bar, H / 2, H / 2);

    const double w = fillWidth(f, m_width);
    const QRectF fill(0, bar.top(), w, H);
    if (dark) {
        painter->setBrush(tint);
    } else {
        QLinearGradient g(fill.topLeft(), fill.topRight());
        QColor from = tint;
        from.setAlphaF(0.75f);
        g.setColorAt(0, from);
        g.setColorAt(1, tint);
        painter->setBrush(g);
    }
    painter->drawRoundedRect(fill, H / 2, H / 2);

    if (!dark) {
        const QPointF c(knobX(f, m_width) + 4.5, kBox / 2);
        QRadialGradient glow(c, 4.5 + 5);
        QColor halo = tint;
        halo.setAlphaF(0.9f);
        glow.setColorAt(0.45, halo);
        halo.setAlphaF(0);
        glow.setColorAt(1, halo);
        painter->setBrush(glow);
        painter->drawEllipse(c, 9.5, 9.5);
        painter->setBrush(Qt::white);
        painter->drawEllipse(c, 4.5, 4.5);
    }

    const QFont font = timeFont();
    const QFontMetricsF fm(font);
    QColor text = Color::onShell();
    text.setAlphaF(0.5f);
    painter->setFont(font);
    painter->setPen(text);
    const double baseline = kBox + kGap + fm.ascent();
    TabularDigits::draw(painter, QPointF(0, baseline), time(f * D), fm);
    const QString rest = remaining(f, D);
    TabularDigits::draw(painter, QPointF(m_width - TabularDigits::width(rest, fm), baseline), rest,
                        fm);
}

void TallScrubber::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_draggable || !shown()) {
        event->ignore();
        return;
    }
    m_dragDuration = *m_nowPlaying->duration();
    event->accept();
}

void TallScrubber::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    if (!m_dragDuration)
        return;
    const bool first = !m_scrub;
    m_scrub = std::clamp(event->pos().x() / m_width, 0.0, 1.0);
    if (first) {
        schedule();
        thicken();
    }
    update();
}

void TallScrubber::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    if (m_scrub && m_dragDuration && m_nowPlaying)
        m_nowPlaying->seek(*m_dragDuration * *m_scrub);
    const bool was = m_scrub.has_value();
    m_scrub.reset();
    m_dragDuration.reset();
    schedule();
    if (was)
        thicken();
}
