#pragma once

#include "light/PacedTimeline.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QTimer>

#include <optional>

class Ambience;
class AmbientConductor;
class NowPlaying;

// The time bar of the open player: a capsule filled to the play position with
// a knob at its end and the elapsed and remaining times under it. Dragging it
// chooses a position, sent to the player when the drag ends.
class TallScrubber : public QGraphicsObject
{
    Q_OBJECT
public:
    TallScrubber(NowPlaying* nowPlaying, double width, bool draggable, Ambience* ambience,
                 AmbientConductor* conductor, QGraphicsItem* parent = nullptr);

    // "m:ss" of whole seconds (negative counts as 0); minutes do not wrap.
    static QString time(double seconds);
    // Seconds between ticks: about half a point of fill, within 0.25…2 s.
    static double interval(double duration, double width);
    static bool live(bool playing, bool rimLive, bool scrubbing);
    static double fraction(std::optional<double> scrub, std::optional<double> position,
                           double duration);
    static double barHeight(bool scrubbing, bool noir);
    // Fill width and the knob's left edge for a fraction.
    static double fillWidth(double f, double width) { return std::max(f * width, 4.0); }
    static double knobX(double f, double width);
    // The remaining-time text: a minus sign and the time left.
    static QString remaining(double f, double duration);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    void setWidth(double width);
    bool shown() const;
    bool ticking() const { return m_tick.isActive(); }
    std::optional<double> scrub() const { return m_scrub; }
    double tickInterval() const;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void follow();
    void schedule();
    void thicken();
    QColor accent() const;

    QPointer<NowPlaying> m_nowPlaying;
    double m_width;
    bool m_draggable;
    QPointer<Ambience> m_ambience;
    QPointer<AmbientConductor> m_conductor;
    double m_epoch = 0;            // origin of the ticks
    std::optional<double> m_scrub; // the dragged fraction
    std::optional<double> m_dragDuration;
    double m_shownDate = 0; // the date the bar draws
    double m_barH = 0;      // the bar's drawn thickness, pt, animated
    QPointer<QObject> m_thickening;
    QTimer m_tick;
};
