#pragma once

#include "ui/MT.h"

#include <QColor>
#include <QGraphicsObject>
#include <QPainterPath>
#include <QPointer>

#include <functional>
#include <optional>

class TokenAnimation;

// One value of an item moved to its targets by motion tokens, or at once.
class RimTween
{
public:
    RimTween(QGraphicsObject* owner, double value, std::function<void(double)> apply);

    // `token` passes through MT::anim; none sets the value at once.
    void set(double to, const std::optional<MT::Anim>& token);
    double value() const { return m_value; }
    double target() const { return m_target; }

private:
    QGraphicsObject* m_owner;
    std::function<void(double)> m_apply;
    double m_value;
    double m_target;
    QPointer<TokenAnimation> m_anim;
};

// The played part of a path, stroked in the accent: the collapsed ring.
class RingTrim : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit RingTrim(QGraphicsItem* parent = nullptr);

    void setPath(const QPainterPath& path);
    void setP(double p); // played fraction, 0…1
    void setAccent(const QColor& accent);
    double p() const { return m_p; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QPainterPath m_path;
    double m_p = 0;
    QColor m_accent = Qt::white;
};

// A comet at the played fraction of a path: a tail that fades in towards a
// glowing head.
class Comet : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit Comet(QGraphicsItem* parent = nullptr);

    void setPath(const QPainterPath& path);
    void setP(double p);
    void setAccent(const QColor& accent);
    double p() const { return m_p; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

private:
    QPainterPath m_path;
    double m_p = 0;
    QColor m_accent = Qt::white;
};
