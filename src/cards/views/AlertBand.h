#pragma once

#include "cards/AlertRules.h"
#include "media/views/PeekBand.h"

#include <QGraphicsObject>
#include <QPointer>

#include <functional>

class NotchMotion;
class NotchState;
class PillModel;

// The one notice band under the closed notch: the face of the band's pill,
// sliding out with the peek. It keeps the last pill while the band goes in,
// and while an actionable pill shows, a tap on the band acts on it.
class AlertBand : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        NotchMotion* motion = nullptr;
        NotchState* state = nullptr;
        PillModel* band = nullptr;
        std::function<bool()> veiled; // empty: the shared veil has a reason
        std::function<void()> tap;    // empty: the pill queue acts on the showing pill
    };
    AlertBand(Inputs inputs, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return m_rect; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    const std::optional<AlertFace>& face() const { return m_face; }
    // An actionable pill shows: the band answers the pointer.
    bool takesClicks() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void refresh();
    void refreshFace();

    Inputs m;
    std::optional<AlertFace> m_face;
    PeekBand::Layout m_layout;
    QRectF m_rect;
};
