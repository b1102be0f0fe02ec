#include "notch/PointerField.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

constexpr double kThreshold = 0.015;    // unit values
constexpr double kPointThreshold = 0.5; // pt

bool same(const QPointF& a, const QPointF& b)
{
    return a.x() == b.x() && a.y() == b.y();
}

template <typename T> bool differs(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, QPointF>)
        return !same(a, b);
    else
        return a != b;
}

} // namespace

PointerField::PointerField(QObject* parent)
    : QObject(parent)
{}

template <typename F> void PointerField::animated(const MT::Anim& token, F body)
{
    const std::optional<MT::Anim> outer = m_transaction;
    m_transaction = MT::anim(token);
    body();
    m_transaction = outer;
}

template <typename T, typename Signal>
void PointerField::write(T& member, const T& value, Signal changed)
{
    if (!differs(member, value))
        return;
    member = value;
    m_animation = m_transaction;
    emit(this->*changed)();
}

void PointerField::setProximity(double v)
{
    write(m_proximity, v, &PointerField::proximityChanged);
}
void PointerField::setLeanX(double v)
{
    write(m_leanX, v, &PointerField::leanXChanged);
}
void PointerField::setFileK(double v)
{
    write(m_fileK, v, &PointerField::fileKChanged);
}
void PointerField::setFileX(float v)
{
    write(m_fileX, v, &PointerField::fileXChanged);
}
void PointerField::setCardUV(const QPointF& v)
{
    write(m_cardUV, v, &PointerField::cardUVChanged);
}
void PointerField::setCardIn(double v)
{
    write(m_cardIn, v, &PointerField::cardInChanged);
}
void PointerField::setPanelUV(const QPointF& v)
{
    write(m_panelUV, v, &PointerField::panelUVChanged);
}
void PointerField::setPanelIn(double v)
{
    write(m_panelIn, v, &PointerField::panelInChanged);
}
void PointerField::setPanelP(const QPointF& v)
{
    write(m_panelP, v, &PointerField::panelPChanged);
}
void PointerField::setArtHover(bool v)
{
    write(m_artHover, v, &PointerField::artHoverChanged);
}
void PointerField::setWingU(double v)
{
    write(m_wingU, v, &PointerField::wingUChanged);
}

bool PointerField::moved(double from, double to)
{
    return to != from && (std::abs(to - from) > kThreshold || to == 0);
}

QPointF PointerField::uv(const QPointF& p, const QRectF& r)
{
    if (r.width() <= 0 || r.height() <= 0)
        return {};
    const QPointF c = r.center();
    return {std::clamp((p.x() - c.x()) / (r.width() / 2), -1.0, 1.0),
            std::clamp((p.y() - c.y()) / (r.height() / 2), -1.0, 1.0)};
}

void PointerField::update(double proximity, double leanX, double fileK, float fileX)
{
    if (moved(m_proximity, proximity))
        setProximity(proximity);
    if (moved(m_leanX, leanX))
        setLeanX(leanX);
    if (moved(m_fileK, fileK))
        setFileK(fileK);
    // without an approaching file, fileX keeps its last value
    if (m_fileK > 0 && std::abs(double(fileX) - double(m_fileX)) > kPointThreshold)
        setFileX(fileX);
}

void PointerField::hoverCard(const std::optional<QPointF>& p, const QRectF& card, const QRectF& art)
{
    if (m_locked)
        return;
    setArtHover(p && art.contains(*p));
    if (!p) {
        release(true);
        return;
    }
    const QPointF next = uv(*p, card);
    const bool still = std::abs(next.x() - m_cardUV.x()) <= kThreshold &&
                       std::abs(next.y() - m_cardUV.y()) <= kThreshold;
    if (still && m_cardIn == 1)
        return;
    animated(MT::tiltFollow, [&] {
        setCardUV(next);
        setCardIn(1);
    });
}

void PointerField::hoverPanel(const std::optional<QPointF>& p, const QRectF& panel)
{
    if (m_locked)
        return;
    if (!p) {
        release(false);
        return;
    }
    const QPointF d = *p - m_panelP;
    if (std::hypot(d.x(), d.y()) < kPointThreshold && m_panelIn == 1)
        return;
    animated(MT::tiltFollow, [&] {
        setPanelUV(uv(*p, panel));
        setPanelP(*p);
        setPanelIn(1);
    });
}

void PointerField::release(bool card)
{
    if (card) {
        if (m_cardIn == 0 && same(m_cardUV, {}))
            return;
        animated(MT::parallaxRelease, [&] {
            setCardUV({});
            setCardIn(0);
        });
        return;
    }
    if (m_panelIn == 0 && same(m_panelUV, {}))
        return;
    animated(MT::parallaxRelease, [&] { // panelP keeps its value
        setPanelUV({});
        setPanelIn(0);
    });
}

void PointerField::setWing(double u)
{
    if (m_locked)
        return;
    if (std::abs(u - m_wingU) <= kThreshold && !(u == 0 && m_wingU != 0))
        return;
    animated(u != 0 ? MT::tiltFollow : MT::parallaxRelease, [&] { setWingU(u); });
}

void PointerField::hold(const QPointF& uvPoint, const QRectF& panel)
{
    m_locked = true;
    setCardUV(uvPoint);
    setCardIn(1);
    setPanelUV(uvPoint);
    setPanelIn(1);
    setArtHover(true);
    if (!panel.isNull())
        setPanelP({panel.center().x() + uvPoint.x() * panel.width() / 2,
                   panel.center().y() + uvPoint.y() * panel.height() / 2});
}
