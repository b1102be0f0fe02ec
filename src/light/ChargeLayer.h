#pragma once

#include "notch/NotchState.h"
#include "notch/ShellGeometry.h"

#include <QGraphicsObject>
#include <QPointer>

class AmbientConductor;
class Battery;
class BoltSlot;
class ChargeLevel;
class ChargePhoton;
class NotchMotion;

// The charging visuals of the closed notch, over the whole panel: the left
// wing's bolt or low battery, the right wing's rolling percentage and the
// photon that runs around the shell when the computer is plugged in. Past the
// empty slot, nothing is built outside a power moment unless the wings are
// out. Never takes the pointer.
class ChargeLayer : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Models
    {
        NotchMotion* motion = nullptr;
        NotchState* state = nullptr;
        Battery* battery = nullptr;
        AmbientConductor* conductor = nullptr;
    };

    explicit ChargeLayer(const Models& models, QGraphicsItem* parent = nullptr);

    // Every look but porcelain.
    static bool wanted();
    // The closed wings' visibility, 0…1.
    static double wingVis(const NotchMotion& motion);
    // The percentage's centre: the middle of the right wing.
    static QPointF levelCentre(const ShellGeometry& g, const QSizeF& notch);

    // Draws nothing itself: its children do.
    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    BoltSlot* slot() const { return m_slot; }
    // The wings' part: none outside a power moment while the wings are in.
    QGraphicsObject* wings() const { return m_wings; }
    ChargeLevel* level() const { return m_level; }
    ChargePhoton* photon() const { return m_photon; }

private:
    void refresh();
    void refreshLevel(bool power, double vis, const ShellGeometry& g);
    void refreshPhoton(const ShellGeometry& g);

    Models m;
    NotchState::Activity m_activity = NotchState::Activity::none;
    BoltSlot* m_slot = nullptr;
    QGraphicsObject* m_wings = nullptr;
    ChargeLevel* m_level = nullptr;
    ChargePhoton* m_photon = nullptr;
};
