#pragma once

#include <QGraphicsEffect>
#include <QPointF>
#include <QSizeF>

class QPainter;

// The reveal of a bloom: a soft disc that grows from `anchor` like spreading
// ink, masking the item it is set on. Without the ink-edge shader (always,
// here) the rim is the wider plain gradient.
class InkMask : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit InkMask(QObject* parent = nullptr);

    // The gradient's clean core: 0.95 when the shader draws the edge, else 0.78.
    static double core(bool shadersAvailable, bool reduceMotion);
    static double core();
    // The full radius: 1.15 of the masked area's diagonal.
    static double radius(const QSizeF& size);
    // Where the ink edge rides at `progress`: the middle of the soft rim,
    // (core + 1) / 2 of the growing disc's radius.
    static double front(const QSizeF& size, double progress, double core);
    // Paints the mask (white where revealed) into `rect`'s coordinates.
    static void paintMask(QPainter& painter, const QSizeF& size, const QPointF& anchor,
                          double progress, double core);

    QPointF anchor() const { return m_anchor; }
    void setAnchor(const QPointF& anchor);
    QSizeF size() const { return m_size; }
    void setSize(const QSizeF& size);
    double progress() const { return m_progress; }
    void setProgress(double progress);
    // Seconds; drives the shader's wobble, which this build does not have.
    double time() const { return m_time; }
    void setTime(double time) { m_time = time; }

protected:
    void draw(QPainter* painter) override;

private:
    QPointF m_anchor;
    QSizeF m_size;
    double m_progress = 0;
    double m_time = 0;
};
