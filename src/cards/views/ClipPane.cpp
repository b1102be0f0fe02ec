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

std::function<void()>& ClipPane::openWindow()
{
    static std::function<void()> hook;
    return hook;
}

bool ClipPane::tilesShown() const
{
    return read(m_s.historyOn) && message().isEmpty();
}

std::vector<QRectF> ClipPane::tiles() const
{
    std::vector<QRectF> out;
    if (!tilesShown())
        return out;
    const qsizetype n = m_s.today().size();
    // the window's tile keeps its place at the end
    const double room = m_size.width() - openWidth - tileGap;
    for (qsizetype i = 0; i < n; ++i) {
        const double x = double(i) * (tileWidth + tileGap);
        if (x + tileWidth > room)
            break;
        out.emplace_back(x, 0, tileWidth, tileHeight);
    }
    return out;
}

QRectF ClipPane::openTile() const
{
    if (!tilesShown())
        return {};
    const std::vector<QRectF> shown = tiles();
    const double x = shown.empty() ? 0 : shown.back().right() + tileGap;
    return {x, 0, openWidth, tileHeight};
}

int ClipPane::tileAt(const QPointF& point) const
{
    const std::vector<QRectF> shown = tiles();
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].contains(point))
            return int(i);
    return -1;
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
        const std::vector<QRectF> shown = tiles();
        painter->setFont(Font::ui(11, Font::Weight::regular));
        QColor fill = ink;
        fill.setAlphaF(0.08f);
        for (size_t i = 0; i < shown.size(); ++i) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(shown[i], 10, 10);
            painter->setPen(ink);
            QString text = texts.at(qsizetype(i));
            text.replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
            painter->drawText(shown[i].adjusted(8, 6, -8, -6),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        }
        const QRectF open = openTile();
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(open, 10, 10);
        QColor dim = ink;
        dim.setAlphaF(0.65f);
        painter->setPen(dim);
        painter->drawText(open, Qt::AlignCenter, QStringLiteral("All ›"));
    }
    painter->restore();
}

void ClipPane::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    const bool hit =
        !tilesShown() || tileAt(event->pos()) >= 0 || openTile().contains(event->pos());
    if (!HitGate::open(this) || !hit) {
        event->ignore();
        return;
    }
    event->accept();
}

void ClipPane::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (!read(m_s.historyOn)) {
        if (m_s.turnOn)
            m_s.turnOn();
        return;
    }
    if (const int tile = tileAt(event->pos()); tile >= 0) {
        if (m_s.copy)
            m_s.copy(m_s.today().at(tile));
        return;
    }
    if (openWindow())
        openWindow()();
}
