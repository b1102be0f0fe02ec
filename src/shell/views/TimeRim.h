#pragma once

#include "notch/NotchModels.h"
#include "notch/ShellGeometry.h"

#include <QGraphicsObject>

#include <memory>

class CollapsedRim;
class ExpandedRim;
class RimTween;

// The playback-progress rims over the whole panel: the ring around the wing's
// artwork while the notch is closed, the comet along the open panel's bottom
// edge. Decides from the motion axes and the notch state which rim exists,
// where, and how visible it is. A rim that leaves starts afresh when it
// comes back.
class TimeRim : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit TimeRim(const NotchModels& models, QGraphicsItem* parent = nullptr);
    ~TimeRim() override;

    // Left out in the porcelain and noir looks and when hidden for diagnosis.
    static bool wanted();

    CollapsedRim* collapsed() const { return m_collapsed; }
    ExpandedRim* expanded() const { return m_expanded; }

    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    void refresh();
    void gate();

    NotchModels m;
    CollapsedRim* m_collapsed = nullptr;
    ExpandedRim* m_expanded = nullptr;
    QGraphicsObject* m_collapsedGate; // the activity's opacity over the ring
    std::unique_ptr<RimTween> m_gate;
};
