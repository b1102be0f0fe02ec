#pragma once

#include "shelf/Keyframes.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QGraphicsObject;
class QVariantAnimation;
class Nudge;

// Shakes a tile sideways whenever its count of landed duplicates changes: a
// damped shake of four 0.08 s steps that ends where it began. The tile never
// shakes under reduced motion. It moves the item through a transformation of
// its own, so the item's position stays the layout's.
class ShakeOnce : public QObject
{
    Q_OBJECT
public:
    explicit ShakeOnce(QGraphicsObject* item);
    ~ShakeOnce() override;

    void setCount(int count);
    int count() const { return m_count; }
    // The horizontal offset now, pt.
    double offset() const;
    bool shaking() const;
    // Moves the shake to t seconds after its start.
    void setTime(double t);

    // The offset's one track (times stretched by the slow-motion factor).
    static Keyframes::Track track();

private:
    QPointer<QGraphicsObject> m_item;
    Nudge* m_nudge = nullptr;
    int m_count = 0;
    std::unique_ptr<QVariantAnimation> m_play;
};
