#include "cards/views/ClipPane.h"

#include "ui/Font.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {

bool read(const std::function<bool()>& f)
{
    return f && f();
}

} // namespace

ClipPane::ClipPane(Sources sources, const QSizeF& size, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_s(std::move(sources))
    , m_size(size)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

QString ClipPane::message() const
{
    if (!read(m_s.historyOn))
        return QStringLiteral("Keep a clipboard history");
    if (read(m_s.veiled))
        return QStringLiteral("Hidden while the veil is on");
    if (!m_s.today || m_s.today().isEmpty())
        return QStringLiteral("Copy some text: it appears here.");
    return {};
}

void ClipPane::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor ink = Color::onShell();
    const QString line = message();
    if (!read(m_s.historyOn)) {
        // the invitation is a button: a capsule around its words
        QFont font = Font::ui(13, Font::Weight::medium);
        painter->setFont(font);
        const double w = painter->fontMetrics().horizontalAdvance(line) + 28;
        const QRectF button((m_size.width() - w) / 2, (m_size.height() - 30) / 2, w, 30);
        QColor fill = ink;
        fill.setAlphaF(0.14f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(button, 15, 15);
        painter->setPen(ink);
        painter->drawText(button, Qt::AlignCenter, line);
    } else if (!line.isEmpty()) {
        QColor dim = ink;
        dim.setAlphaF(0.65f);
        painter->setPen(dim);
        painter->setFont(Font::ui(13, Font::Weight::medium));
        painter->drawText(QRectF(QPointF(0, 0), m_size), Qt::AlignCenter, line);
    } else {
        const QStringList texts = m_s.today();
        painter->setFont(Font::ui(11, Font::Weight::regular));
        double x = 0;
        for (const QString& text : texts) {
            if (x + tileWidth > m_size.width())
                break;
            const QRectF tile(x, 0, tileWidth, tileHeight);
            QColor fill = ink;
            fill.setAlphaF(0.08f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(tile, 10, 10);
            painter->setPen(ink);
            QString shown = text;
            shown.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
            painter->drawText(tile.adjusted(8, 6, -8, -6),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
            x += tileWidth + 8;
        }
    }
    painter->restore();
}

void ClipPane::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this) || read(m_s.historyOn)) {
        event->ignore();
        return;
    }
    event->accept();
}

void ClipPane::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    if (m_s.turnOn)
        m_s.turnOn();
}
