#pragma once

#include "Desk/DeskTimer.h"

#include <QDateTime>
#include <QGraphicsObject>
#include <QPointer>
#include <QStringList>
#include <QTimeZone>

#include <functional>

class DeskTimers;
class QTimer;
class VeilChip;

// The preset row of the timer card.
namespace TimerChips {
QStringList titles(); // six lengths, then "Other…"
// Measured: each title at 13 pt medium, rounded up, plus 20; 6 pt between.
double width();
} // namespace TimerChips

// The card of the desk timers: the first running one with its ring, time
// left and buttons, or the presets to start one.
class TimerCard : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        DeskTimers* timers = nullptr;   // none: the shared ones
        std::function<QDateTime()> now; // empty: the wall clock
        QTimeZone zone = QTimeZone::systemTimeZone();
        std::function<void()> openWidgets; // "Other…"; empty: the Notes & Timers window
    };
    TimerCard(const Inputs& in, const QSizeF& size, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    void setVeiled(bool veiled);
    // Redraws for the current time; the card's own clock calls it every second.
    void tick();

private:
    void rebuild();
    QDateTime now() const;

    Inputs m;
    QSizeF m_size;
    QGraphicsObject* m_face = nullptr;
    VeilChip* m_veil = nullptr;
    QTimer* m_clock = nullptr;
    QString m_faceKey; // which face and buttons are built
};
