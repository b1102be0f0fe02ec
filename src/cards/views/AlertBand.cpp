#include "cards/views/AlertBand.h"

#include "base/Math.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "pills/PillModel.h"
#include "pills/TovoPills.h"
#include "privacy/VeilCenter.h"
#include "ui/Font.h"
#include "ui/Inks.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/ViewKit.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <algorithm>

AlertBand::AlertBand(Inputs inputs, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(std::move(inputs))
{
    if (!m.veiled) {
        m.veiled = [] { return !VeilCenter::shared().reasons().empty(); };
        // a veil that rises while a pill shows masks it at once
        connect(&VeilCenter::shared(), &VeilCenter::reasonsChanged, this, &AlertBand::refreshFace);
    }
    if (!m.tap)
        m.tap = [] { TovoPills::shared().tapCurrent(); };
    setAcceptedMouseButtons(Qt::LeftButton);
    if (m.motion)
        connect(m.motion, &NotchMotion::changed, this, &AlertBand::refresh);
    if (m.state) {
        connect(m.state, &NotchState::notchSizeChanged, this, &AlertBand::refresh);
        connect(m.state, &NotchState::quietChanged, this, &AlertBand::refresh);
    }
    if (m.band)
        connect(m.band, &PillModel::changed, this, &AlertBand::refreshFace);
    refreshFace();
}

bool AlertBand::takesClicks() const
{
    return isVisible() && m.band && m.band->content() && m_face && m_face->tappable;
}

QPainterPath AlertBand::shape() const
{
    QPainterPath path;
    if (takesClicks())
        path.addRect(m_rect);
    return path;
}

void AlertBand::refreshFace()
{
    std::optional<AlertFace> face;
    if (m.band) {
        // the band plays its exit with the pill it showed last
        const std::optional<PillContent>& shown =
            m.band->content() ? m.band->content() : m.band->last();
        if (shown)
            face = AlertRules::face(*shown, m.veiled(), QDateTime::currentDateTimeUtc());
    }
    if (face != m_face) {
        prepareGeometryChange();
        m_face = face;
    }
    refresh();
    update();
}

void AlertBand::refresh()
{
    if (!m.motion || !m.state)
        return;
    const double pk = std::clamp(m.motion->pk().x, 0.0, 1.0);
    const bool show = m_face && !m.state->quiet() && pk > 0.002;
    setVisible(show);
    if (!show)
        return;
    setOpacity(Math::smoothstep(pk));
    const PeekBand::Layout l =
        PeekBand::layout(m.state->notchSize(), m.motion->a().x, m.motion->pkText().x);
    const QRectF rect(l.art.left(), m.state->notchSize().height(), l.right - l.art.left(),
                      l.text.height());
    if (l != m_layout || rect != m_rect) {
        prepareGeometryChange();
        m_layout = l;
        m_rect = rect;
    }
}

void AlertBand::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_face)
        return;
    const AlertFace& f = *m_face;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = Color::onShell();
    QColor dim = ink;
    dim.setAlphaF(0.85f);
    QColor soft = ink;
    soft.setAlphaF(0.7f);
    // the symbol stands in the slot the artwork takes for a track
    const QRectF slot = m_layout.art;
    const double s = 20;
    Symbols::paint(painter, f.symbol,
                   QRectF(slot.center().x() - s / 2, slot.center().y() - s / 2, s, s), dim);

    const QFont titleFont = Font::ui(13, Font::Weight::medium);
    const QFont lineFont = Font::ui(11, Font::Weight::medium);
    const QRectF text = m_layout.text;
    const double th = QFontMetricsF(titleFont).height();
    // a long line wraps under the title rather than lose its end
    const QStringList rows =
        f.line.isEmpty() ? QStringList() : AlertRules::lineRows(f.line, text.width());
    const double rowH = QFontMetricsF(lineFont).height();
    const double lh = rowH * double(rows.size());
    const double top = text.top() + (text.height() - th - (lh > 0 ? lh + 1 : 0)) / 2;
    painter->setClipRect(text);
    painter->setPen(ink);
    painter->setFont(titleFont);
    painter->drawText(QRectF(text.left(), top, text.width(), th), Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(titleFont).elidedText(f.title, Qt::ElideRight, text.width()));
    painter->setPen(f.primary ? TovoInk::ripe() : soft);
    painter->setFont(lineFont);
    for (qsizetype i = 0; i < rows.size(); ++i)
        painter->drawText(QRectF(text.left(), top + th + 1 + rowH * double(i), text.width(), rowH),
                          Qt::AlignLeft | Qt::AlignVCenter, rows[i]);
    painter->restore();
}

void AlertBand::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!takesClicks() || !HitGate::open(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void AlertBand::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_rect.contains(event->pos()) && takesClicks())
        m.tap();
}
