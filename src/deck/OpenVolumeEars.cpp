#include "deck/OpenVolumeEars.h"

#include "light/Ambience.h"
#include "light/Palette.h"
#include "notch/NotchMotion.h"
#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

double toLinear(double c)
{
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double toGamma(double c)
{
    return c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
}

Lab oklab(const QColor& c)
{
    const double r = toLinear(c.redF()), g = toLinear(c.greenF()), b = toLinear(c.blueF());
    const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
    const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
    const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

QColor rgb(const Lab& p)
{
    const double l = std::pow(p.L + 0.3963377774 * p.a + 0.2158037573 * p.b, 3);
    const double m = std::pow(p.L - 0.1055613458 * p.a - 0.0638541728 * p.b, 3);
    const double s = std::pow(p.L - 0.0894841775 * p.a - 1.2914855480 * p.b, 3);
    const auto ch = [](double v) { return float(std::clamp(toGamma(v), 0.0, 1.0)); };
    return QColor::fromRgbF(ch(4.0767416621 * l - 3.3077115913 * m + 0.2309699292 * s),
                            ch(-1.2684380046 * l + 2.6097574011 * m - 0.3413193965 * s),
                            ch(-0.0041960863 * l - 0.7034186147 * m + 1.7076147010 * s));
}

QFont earFont()
{
    return Porcelain::noir() ? Font::ui(11, Font::Weight::medium)
                             : Font::ui(11.5, Font::Weight::semibold);
}

} // namespace

OpenVolumeEars::Look OpenVolumeEars::look(double sys, double level, const VolumeRoute& route,
                                          double earW)
{
    Look out;
    const bool muted = !(sys > 0.0005);
    out.symbol = route.headphones ? QStringLiteral("headphones")
                 : muted          ? QStringLiteral("speaker.slash.fill")
                                  : QStringLiteral("speaker.wave.2.fill");
    out.number = VolumeRoute::percent(sys);
    out.barW = std::max(earW - 34 - 8, 24.0);
    const double l = std::isnan(level) ? 0 : std::clamp(level, 0.0, 1.0);
    out.fillW = l > 0.001 ? std::max(l * out.barW, 8.0) : 0;
    return out;
}

QColor OpenVolumeEars::fill(const QColor& accent, bool touch)
{
    if (touch)
        return Porcelain::coral();
    const Lab w = oklab(Qt::white);
    const Lab a = oklab(accent);
    return rgb({w.L + (a.L - w.L) * 0.85, w.a + (a.a - w.a) * 0.85, w.b + (a.b - w.b) * 0.85});
}

OpenVolumeEars::OpenVolumeEars(NotchMotion* motion, Ambience* ambience, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_ambience(ambience)
{
    setAcceptedMouseButtons(Qt::NoButton);
    if (motion)
        connect(motion, &NotchMotion::changed, this, [this] { update(); });
    if (ambience)
        connect(ambience, &Ambience::paletteChanged, this, [this] { update(); });
}

void OpenVolumeEars::setBand(double left, double width, double height, double earW)
{
    const QRectF band(left, 0, width, height);
    if (band == m_band && earW == m_earW)
        return;
    prepareGeometryChange();
    m_band = band;
    m_earW = earW;
}

void OpenVolumeEars::setSys(double sys)
{
    if (m_sys == sys)
        return;
    m_sys = sys;
    update();
}

void OpenVolumeEars::setRoute(const VolumeRoute& route)
{
    if (m_route == route)
        return;
    m_route = route;
    update();
}

void OpenVolumeEars::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const double level = m_motion ? m_motion->lvl().x : m_sys;
    const Look l = look(m_sys, level, m_route, m_earW);
    const QColor ink = Color::onShell();
    const QFont font = earFont();
    const QFontMetricsF fm(font);
    const double midY = m_band.center().y();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setFont(font);

    // left ear: the route, clipped to the ear
    const QRectF leftEar(m_band.left(), m_band.top(), m_earW, m_band.height());
    painter->save();
    painter->setClipRect(leftEar);
    const double sym = 13;
    Symbols::paint(painter, l.symbol, QRectF(leftEar.left(), midY - sym / 2, sym, sym), ink);
    painter->setPen(ink);
    const double textX = leftEar.left() + sym + 5;
    const QString name =
        fm.elidedText(m_route.name, Qt::ElideRight, std::max(leftEar.right() - textX, 0.0));
    painter->drawText(QRectF(textX, m_band.top(), leftEar.right() - textX, m_band.height()),
                      Qt::AlignVCenter | Qt::AlignLeft, name);
    painter->restore();

    // right ear: bar, 8 pt, then the number in a 34 pt box
    const double right = m_band.right();
    const QRectF number(right - 34, m_band.top(), 34, m_band.height());
    const QRectF bar(number.left() - 8 - l.barW, midY - 4, l.barW, 8);
    QColor track = ink;
    track.setAlphaF(0.12f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(track);
    painter->drawRoundedRect(bar, 4, 4);
    if (l.fillW > 0) {
        const QColor f =
            fill(m_ambience ? m_ambience->palette().accent : QColor(Qt::white), Porcelain::touch());
        QColor glow = f;
        glow.setAlphaF(0.6f * 0.35f);
        const QRectF filled(bar.left(), bar.top(), l.fillW, 8);
        for (int i = 3; i >= 1; --i) { // a soft shadow of the fill, 6 pt
            painter->setBrush(glow);
            painter->drawRoundedRect(filled.adjusted(-2.0 * i, -2.0 * i, 2.0 * i, 2.0 * i),
                                     4 + 2.0 * i, 4 + 2.0 * i);
        }
        painter->setBrush(f);
        painter->drawRoundedRect(filled, 4, 4);
    }
    painter->setPen(ink);
    painter->drawText(number, Qt::AlignVCenter | Qt::AlignRight, l.number);
    painter->restore();
}
