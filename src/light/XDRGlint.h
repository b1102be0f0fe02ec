#pragma once

#include <QGraphicsObject>

#include <optional>
#include <vector>

// A 12-pt spot of light brighter than the screen's white, drawn only where
// the screen shows extended dynamic range. X11 reports no such headroom, so
// here the glint never draws and nothing asks for an extended-range surface.
class XDRGlint : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Screen
    {
        double topInset = 0;     // points of camera housing at the top edge
        double maxComponent = 1; // the largest colour component it can show
    };
    // The rule: never in low power; the screen with a camera housing decides,
    // else the main one; no screen, no glint.
    static bool decide(bool lowPower, const std::vector<Screen>& screens,
                       std::optional<int> mainIndex);
    // This machine now: no screen reports headroom above 1.
    static bool available();

    explicit XDRGlint(QGraphicsItem* parent = nullptr);

    void setAt(const QPointF& at); // the spot's centre, in the parent's coordinates
    void setK(double k);           // its strength, 0…1

    QRectF boundingRect() const override { return {-6, -6, 12, 12}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    double m_k = 0;
};
