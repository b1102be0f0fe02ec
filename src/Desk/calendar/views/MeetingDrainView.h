#pragma once

#include "notch/ShellGeometry.h"
#include "ui/TokenAnimation.h"

#include <QDateTime>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <optional>

class CalendarModel;
class Defaults;
class NotchMotion;
class NotchState;
class QGraphicsDropShadowEffect;

// The meeting hourglass on the closed notch: a thin line along the rim whose
// length is the share of the meeting under way still left, drained from both
// top ends towards the middle of the bottom edge, white until its last five
// minutes and coral in them. Redrawn every 15 s while a meeting runs; takes
// no hits.
class MeetingDrainView : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        NotchMotion* motion = nullptr;
        NotchState* state = nullptr;
        CalendarModel* calendar = nullptr; // empty: the shared model
        Defaults* settings = nullptr;      // "drain.on"; empty: the standard settings
        std::function<QDateTime()> now;    // empty: the wall clock
    };

    // What is drawn.
    struct Line
    {
        ShellGeometry g;
        double share = 1; // of the meeting left
        bool coral = false;
        bool operator==(const Line&) const = default;
    };

    static constexpr int redrawSeconds = 15;

    explicit MeetingDrainView(const Inputs& inputs, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    const std::optional<Line>& shown() const { return m_line; }
    // 0 white, 1 coral; between the two while the colour changes.
    double coralMix() const { return m_mix; }
    bool redrawing() const { return m_redraw.isActive(); }
    // The rim part drawn for a line, in the frame's coordinates before the scale.
    static QPainterPath path(const Line& line);
    // What the line covers on screen, in the parent's coordinates (empty
    // while none shows): joins the panel's visible shape when no compositing
    // manager draws the panel.
    QPainterPath covered() const;
    // Judges the line again from the models and the clock.
    void refresh();

signals:
    void lineChanged();

private:
    void setMix(double mix);

    Inputs m;
    std::optional<Line> m_line;
    QRectF m_bounds; // the line's reach; none without a line
    double m_mix = 0;
    QPointer<TokenAnimation> m_fade;               // the colour change running, if any
    QGraphicsDropShadowEffect* m_shadow = nullptr; // on only while a line shows
    QTimer m_redraw;
};
