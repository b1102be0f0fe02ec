#include "light/ChargePhoton.h"

#include "light/RimPaths.h"
#include "notch/LiquidNotch.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QRadialGradient>

namespace {

using Kind = MT::Anim::Kind;

constexpr double kLine = 1.5; // pt
constexpr double kHead = 5;   // pt, the radius of the light at each head

} // namespace

PhotonCanvas::PhotonCanvas(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::NoButton);
    QColor glow = MT::Charge::green();
    glow.setAlphaF(0.8f);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(glow);
    shadow->setBlurRadius(8); // a soft radius of about 4 pt
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
    refresh();
}

bool PhotonCanvas::draws(double sweep, double fade)
{
    return sweep > 0.001 && fade < 0.999;
}

void PhotonCanvas::setGeometry(const ShellGeometry& g)
{
    if (g == m_g)
        return;
    m_g = g;
    refresh();
}

void PhotonCanvas::setSweep(double sweep)
{
    if (sweep == m_sweep)
        return;
    m_sweep = sweep;
    refresh();
}

void PhotonCanvas::setFade(double fade)
{
    if (fade == m_fade)
        return;
    m_fade = fade;
    refresh();
}

void PhotonCanvas::refresh()
{
    // hidden, the shadow costs nothing either
    const bool drawn = draws(m_sweep, m_fade);
    setVisible(drawn);
    setOpacity(1 - std::clamp(m_fade, 0.0, 1.0));
    const QRectF bounds = drawn ? reach(m_g) : QRectF();
    if (bounds != m_bounds) {
        prepareGeometryChange();
        m_bounds = bounds;
    }
    update();
}

QRectF PhotonCanvas::reach(const ShellGeometry& g)
{
    return LiquidNotch::rimReach(g, kNotchFrame, 1, kLine).adjusted(-kHead, -kHead, kHead, kHead);
}

void PhotonCanvas::paintTraces(QPainter& painter, const ShellGeometry& g, double sweep)
{
    const QColor green = MT::Charge::green();
    const LiquidNotch::Halves halves = LiquidNotch::rimHalves(g, kNotchFrame, 1);
    QPen pen(green, kLine, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (const QPainterPath* half : {&halves.left, &halves.right}) {
        const double to = std::clamp(sweep, 0.0, 1.0);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.strokePath(RimPaths::trimmed(*half, 0, to), pen);
        const std::optional<QPointF> head = RimPaths::endPoint(*half, to);
        if (!head)
            continue;
        QRadialGradient light(*head, kHead);
        light.setColorAt(0, green);
        QColor clear = green;
        clear.setAlphaF(0);
        light.setColorAt(1, clear);
        painter.setCompositionMode(QPainter::CompositionMode_Plus);
        painter.setPen(Qt::NoPen);
        painter.setBrush(light);
        painter.drawEllipse(*head, kHead, kHead);
    }
    painter.restore();
}

void PhotonCanvas::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!draws(m_sweep, m_fade))
        return;
    paintTraces(*painter, m_g, m_sweep);
}

ChargePhoton::ChargePhoton(QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_canvas(new PhotonCanvas(this))
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    const auto fadeTo = [this](double v) { setFade(v); };
    if (MT::reduceMotion()) {
        // complete on its first frame; only the fade runs
        setSweep(1);
        TokenAnimation::run(MT::anim(MT::Anim::curve(Kind::easeIn, 0.4)), 0, this, fadeTo);
        return;
    }
    TokenAnimation::run(MT::anim(MT::Anim::curve(Kind::easeOut, 0.55)), 0.12, this,
                        [this](double v) { setSweep(v); });
    TokenAnimation::run(MT::anim(MT::Anim::curve(Kind::easeIn, 0.4)), 0.7, this, fadeTo);
}

void ChargePhoton::setGeometry(const ShellGeometry& g)
{
    m_canvas->setGeometry(g);
}

void ChargePhoton::setSweep(double sweep)
{
    m_sweep = sweep;
    m_canvas->setSweep(sweep);
}

void ChargePhoton::setFade(double fade)
{
    m_fade = fade;
    m_canvas->setFade(fade);
}
