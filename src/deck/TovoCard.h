#pragma once

#include "Tovo/live/PulsePresenter.h"

#include <QDateTime>
#include <QGraphicsObject>

#include <functional>
#include <optional>

class QTimer;

// The Tovo platform's pulse in the open notch: the figure that needs the user
// most, a line of the others, an optional note and two chips; or a sentence
// and a way to the Tovo window.
class TovoCard : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        // empty: the live feed's block
        std::function<PulseBlock(bool veiled, const QDateTime&)> block;
        std::function<QDateTime()> now;           // empty: the wall clock
        std::function<void(const QString&)> open; // empty: the web app at the anchor
        std::function<void()> ask;                // the ask bar
        std::function<void()> window;             // empty: the Tovo window
    };
    TovoCard(const Inputs& in, const QSizeF& size, QGraphicsItem* parent = nullptr);

    // The lead line: the first alarm, else the first line; the others leave
    // out every line with the lead's label.
    static std::optional<PulseLine> lead(const QList<PulseLine>& lines);
    static QString summary(const QList<PulseLine>& lines);
    // Opens the web app at `anchor`, or beeps while the screen is shared or
    // no link can be made.
    static void openAnchor(const QString& anchor);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void setVeiled(bool veiled);
    void tick();

private:
    void rebuild();

    Inputs m;
    QSizeF m_size;
    bool m_veiled = false;
    QGraphicsObject* m_face = nullptr;
    QTimer* m_clock = nullptr;
};
