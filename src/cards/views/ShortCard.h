#pragma once

#include "cards/ShortRules.h"
#include "notch/ShortMoment.h"
#include "ui/Control.h"

#include <QGraphicsObject>
#include <QPointer>

#include <functional>
#include <vector>

class GestureBridge;
class QTimer;

// One button of a short card: symbol and title, filled or outlined, coral
// for End.
class ShortButton : public QGraphicsObject
{
    Q_OBJECT
public:
    ShortButton(const ShortRules::Button& button, std::function<void()> tap,
                QGraphicsItem* parent = nullptr);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    const ShortRules::Button& button() const { return m_button; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    ShortRules::Button m_button;
    std::function<void()> m_tap;
    PressStyle m_press;
};

// The short card of a running call or timer under the notch: the moment's
// line and its buttons. A tap on the card itself shows the deck.
class ShortCard : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Face
    {
        QString title;     // the call app, or the timer's name
        QString line;      // the call's time, or what is left
        bool held = false; // muted, or paused
    };
    struct Sources
    {
        std::function<Face()> face;
        std::function<void(NoirAction)> act;
    };
    ShortCard(ShortMoment moment, const QSizeF& notch, GestureBridge* bridge, Sources sources,
              QGraphicsItem* parent = nullptr);
    // The running call (the call bar and the microphone mute) or the first
    // running desk timer.
    static Sources live(ShortMoment moment);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // Reads the face again; the buttons follow a change of `held`.
    void refresh();
    const std::vector<ShortButton*>& buttons() const { return m_buttons; }
    ShortMoment moment() const { return m_moment; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void rebuild();
    void tick();

    ShortMoment m_moment;
    QSizeF m_notch;
    QSizeF m_size;
    QPointer<GestureBridge> m_bridge;
    Sources m_s;
    Face m_face;
    std::vector<ShortButton*> m_buttons;
    QTimer* m_clock = nullptr;
};
