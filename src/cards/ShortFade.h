#pragma once

#include <QGraphicsObject>
#include <QPointer>

class TokenAnimation;

// The cross-fade between the short card (card true) and the open panel
// (card false), on the card-in token.
namespace ShortFade {
// The card's and the panel's opacity at the fade's progress t (0 … 1, 1 =
// the card fully in).
double cardShare(double t);
double panelShare(double t);
} // namespace ShortFade

// Drives the two items' opacities whenever `card` changes.
class ShortFader : public QObject
{
    Q_OBJECT
public:
    ShortFader(QGraphicsObject* card, QGraphicsObject* panel, QObject* parent = nullptr);
    void setCard(bool card, bool animated = true);
    bool card() const { return m_showCard; }
    double progress() const { return m_t; }

private:
    void apply(double t);

    QPointer<QGraphicsObject> m_card;
    QPointer<QGraphicsObject> m_panel;
    QPointer<TokenAnimation> m_anim;
    bool m_showCard = false;
    double m_t = 0; // 1: the card fully in
};
