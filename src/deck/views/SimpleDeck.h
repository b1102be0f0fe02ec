#pragma once

#include "deck/DeckCard.h"

#include <QGraphicsObject>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class SimpleQuiet;

// The one card of the Simple mode, in place of the deck's row: the call
// card during a call, the timer card while a timer runs, else the music, or
// the quiet line while the music switch is off. Each comes and goes with an
// opacity fade.
class SimpleDeck : public QGraphicsObject
{
    Q_OBJECT
public:
    enum class View { call, timer, music, quiet };

    // What the card the deck chose shows: Simple never chooses Today, TOVO or
    // All, and whatever it would lands in the music's place.
    static View view(DeckCard card, bool musicOn);

    // How the call and timer cards are built, on first show; empty: on the
    // call bar and the desk timers.
    struct Makers
    {
        std::function<QGraphicsObject*(const QSizeF& page, QGraphicsItem* parent)> call;
        std::function<QGraphicsObject*(const QSizeF& page, QGraphicsItem* parent)> timer;
    };

    // `music` is the deck's own now-playing view; it stays the deck's, and
    // the simple card only shows and hides it.
    SimpleDeck(QGraphicsObject* music, const QSizeF& page, Makers makers = {},
               QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_page}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // Shows the view of `card`, reading the music switch now.
    void setCard(DeckCard card, bool animated);
    // Hides every view but the music, which the deck takes back.
    void leave(bool animated);
    std::optional<View> shown() const { return m_shown; }
    QGraphicsObject* item(View view) const;

    // Fades an item in or out on the card token; an item faded out is hidden
    // and takes no hits.
    static void fade(QGraphicsObject* item, bool on, bool animated);

private:
    QGraphicsObject* make(View view);

    QSizeF m_page;
    Makers m_makers;
    QPointer<QGraphicsObject> m_music;
    std::map<View, QGraphicsObject*> m_items; // built on first show, the music excepted
    std::optional<View> m_shown;
};
