#pragma once

#include "notch/ShellGeometry.h"

#include <QGraphicsObject>

class QPainter;

// The photon's drawing in the 640 × 384 panel: a green trace that runs from
// the middle of the shell's bottom edge along both halves of its outline up
// to the top corners, a soft light at each head, then fades. Nothing before
// the sweep starts or after the fade ends.
class PhotonCanvas : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit PhotonCanvas(QGraphicsItem* parent = nullptr);

    void setGeometry(const ShellGeometry& g);
    void setSweep(double sweep);
    void setFade(double fade);

    // Whether anything is drawn at this sweep and fade.
    static bool draws(double sweep, double fade);
    // The traces and their heads, without the shadow and the fade.
    static void paintTraces(QPainter& painter, const ShellGeometry& g, double sweep);

    // Where the traces and their heads can reach while drawn; the glow's
    // spread is the shadow's to add.
    static QRectF reach(const ShellGeometry& g);
    QRectF boundingRect() const override { return m_bounds; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    void refresh();

    ShellGeometry m_g;
    QRectF m_bounds;
    double m_sweep = 0;
    double m_fade = 0;
};

// The charging moment's photon: it sweeps once when it appears, then fades,
// and stays drawing nothing until the moment ends.
class ChargePhoton : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit ChargePhoton(QGraphicsItem* parent = nullptr);

    void setGeometry(const ShellGeometry& g);
    double sweep() const { return m_sweep; }
    double fade() const { return m_fade; }
    PhotonCanvas* canvas() const { return m_canvas; }

    // Draws nothing itself: the canvas does.
    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

private:
    void setSweep(double sweep);
    void setFade(double fade);

    PhotonCanvas* m_canvas;
    double m_sweep = 0;
    double m_fade = 0;
};
