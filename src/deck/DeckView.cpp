#include "deck/DeckView.h"

#include "media/views/HomeView.h"

DeckView::DeckView(NowPlaying* nowPlaying, double, NotchMotion* motion, Ambience* ambience,
                   AmbientConductor* conductor, const QSizeF& page, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_page(page)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_home = new HomeView(nowPlaying, motion, ambience, conductor, page, this);
    m_home->setPos(0, -2);
}

QRectF DeckView::boundingRect() const
{
    return {QPointF(0, 0), m_page};
}
