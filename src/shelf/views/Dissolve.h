#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsObject;
class QGraphicsScale;

// A tile on its way out: at p = 1 it has shrunk to 0.4 of its size about its
// centre, blurred by 6 pt and vanished; under reduced motion it only fades.
class Dissolve : public QObject
{
    Q_OBJECT
public:
    struct Look
    {
        double scale = 1;
        double blur = 0; // radius, pt
        double opacity = 1;
        bool operator==(const Look&) const = default;
    };
    // p from 0 (untouched) to 1 (gone).
    static Look look(double p, bool reduceMotion);

    explicit Dissolve(QGraphicsObject* item);
    void setP(double p);
    double p() const { return m_p; }

private:
    QPointer<QGraphicsObject> m_item;
    QGraphicsScale* m_scale = nullptr;
    double m_p = 0;
};
