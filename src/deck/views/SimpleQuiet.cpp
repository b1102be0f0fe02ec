#include "deck/views/SimpleQuiet.h"

#include "ui/Font.h"
#include "ui/Porcelain.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

SimpleQuiet::SimpleQuiet(const QSizeF& page, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_page(page)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void SimpleQuiet::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    painter->save();
    const QFont head = Font::ui(15, Font::Weight::semibold);
    const QFont body = Font::ui(13, Font::Weight::regular);
    const QFontMetricsF headM(head);
    const QFontMetricsF bodyM(body);
    const double w = m_page.width();
    // two lines of the explanation at most
    const double bodyH =
        std::min(bodyM.boundingRect(QRectF(0, 0, w, 1000), Qt::TextWordWrap, line()).height(),
                 2 * bodyM.lineSpacing());
    const double total = headM.height() + 4 + bodyH;
    const double top = std::max((m_page.height() - total) / 2, 0.0);
    painter->setPen(Color::onShell());
    painter->setFont(head);
    painter->drawText(QRectF(0, top, w, headM.height()), Qt::AlignLeft | Qt::AlignVCenter, title());
    QColor dim = Color::onShell();
    dim.setAlphaF(0.65f);
    painter->setPen(dim);
    painter->setFont(body);
    painter->drawText(QRectF(0, top + headM.height() + 4, w, bodyH),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line());
    painter->restore();
}
