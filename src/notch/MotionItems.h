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

// A container that follows the motion frame by frame while it is seen: out
// of sight (most are in cards not shown) it follows nothing, and it catches
// up as it is shown.
class MotionFollower : public QGraphicsObject
{
    Q_OBJECT
public:
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    // Follows the motion's frame now, if seen.
    void refresh();

protected:
    MotionFollower(NotchMotion* motion, QGraphicsItem* parent);
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;
    // Takes the motion's frame, the item seen.
    virtual void follow(const NotchMotion& motion) = 0;

private:
    QPointer<NotchMotion> m_motion;
};

// A container that brings its children in with a staged reveal.
class RevealItem : public MotionFollower
{
    Q_OBJECT
public:
    RevealItem(NotchMotion* motion, const Reveal& reveal, const QRectF& rect,
               QGraphicsItem* parent);

    QRectF boundingRect() const override { return m_rect; }
    void setRect(const QRectF& rect);
    const Reveal& reveal() const { return m_reveal; }
    const Effect& effect() const { return m_effect; }

protected:
    void follow(const NotchMotion& motion) override;

private:
    Reveal m_reveal;
    QRectF m_rect;
    Effect m_effect;
    bool m_applied = false; // m_effect was applied for m_rect
};

// A container faded by the tall detent; its hit gate follows the fade.
class TallFadeItem : public MotionFollower
{
    Q_OBJECT
public:
    TallFadeItem(NotchMotion* motion, const TallFade& fade, QGraphicsItem* parent);

    QRectF boundingRect() const override { return {}; }

protected:
    void follow(const NotchMotion& motion) override;

private:
    TallFade m_fade;
};
