#pragma once

#include <QGraphicsObject>

class Ambience;
class AmbientConductor;
class HomeView;
class NotchMotion;
class NowPlaying;

// The open deck's current card on the home page. The deck's choice of card
// arrives with the deck; until then the music card shows: the home view of
// the open player, moved up by 2 pt.
class DeckView : public QGraphicsObject
{
    Q_OBJECT
public:
    DeckView(NowPlaying* nowPlaying, double notchW, NotchMotion* motion, Ambience* ambience,
             AmbientConductor* conductor, const QSizeF& page, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    HomeView* home() const { return m_home; }

private:
    QSizeF m_page;
    HomeView* m_home = nullptr;
};
