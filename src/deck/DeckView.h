#pragma once

#include "deck/DeckCard.h"

#include <QGraphicsObject>
#include <QPointer>

#include <map>

class Ambience;
class AmbientConductor;
class DeckModel;
class HomeView;
class NotchMotion;
class NowPlaying;
class SimpleDeck;

// The open deck's home page: the card DeckModel chose, or in Simple the
// simple card. Music is the home view of the open player, moved up by 2 pt.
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
    // The item that shows `card`; none for the cards not built yet.
    QGraphicsObject* cardItem(DeckCard card) const;
    // What shows now, by the mode in force and the model's card.
    std::optional<DeckCard> shown() const { return m_shown; }
    SimpleDeck* simple() const { return m_simple; }

private:
    void follow(bool animated);
    QGraphicsObject* make(DeckCard card);
    void veil();
    void callChanged();

    QSizeF m_page;
    double m_notchW = 190;
    HomeView* m_home = nullptr;
    std::map<DeckCard, QGraphicsObject*> m_cards;
    std::optional<DeckCard> m_shown;
    bool m_shownFull = false; // m_shown is one of the row's cards, not the simple card's
    SimpleDeck* m_simple = nullptr;
};
