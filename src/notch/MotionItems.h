#pragma once

#include "ui/Transitions.h"

#include <QGraphicsObject>
#include <QPointer>

class NotchMotion;

// The engine's side of the transitions: what a reveal reads from the motion,
// and the containers that follow it frame by frame.

// The reveal's effect for the engine's axis, content side and outline.
Effect revealEffect(const Reveal& reveal, const NotchMotion& motion);
// The outline's rectangle in the panel for the engine's current frame.
QRectF shellRect(const NotchMotion& motion);

// A container that brings its children in with a staged reveal.
class RevealItem : public QGraphicsObject
{
    Q_OBJECT
public:
    RevealItem(NotchMotion* motion, const Reveal& reveal, const QRectF& rect,
               QGraphicsItem* parent);

    QRectF boundingRect() const override { return m_rect; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void setRect(const QRectF& rect);
    const Reveal& reveal() const { return m_reveal; }
    const Effect& effect() const { return m_effect; }
    void refresh();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QPointer<NotchMotion> m_motion;
    Reveal m_reveal;
    QRectF m_rect;
    Effect m_effect;
    bool m_applied = false; // m_effect was applied for m_rect
};

// A container faded by the tall detent; its hit gate follows the fade.
class TallFadeItem : public QGraphicsObject
{
    Q_OBJECT
public:
    TallFadeItem(NotchMotion* motion, const TallFade& fade, QGraphicsItem* parent);

    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void refresh();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    QPointer<NotchMotion> m_motion;
    TallFade m_fade;
};
