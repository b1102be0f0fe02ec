#pragma once

#include "Tovo/live/FuseRules.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

#include <optional>

class QPainter;

// The ring of a free reply window: a faint track and, from 12 o'clock
// clockwise, what is left of the window; ripe ink under 2 h. One painter for
// the ears, the reply sheet, the replies list and the pill.
namespace FuseRing {

struct Style
{
    double lineWidth = 2; // pt
    QColor ink = Qt::white;
};

// Draws the ring centred in `rect`, the stroke inside it.
void paint(QPainter* painter, const QRectF& rect, const Fuse& fuse, const Style& style);

// The fuse's own colour: `TovoInk::ripe` under 2 h left, else the ink at 0.9.
QColor fuseInk(const Fuse& fuse, const QColor& ink);

} // namespace FuseRing

// The ring in a tool window: a fixed square that draws the fuse it is given,
// nothing without one.
class FuseRingWidget : public QWidget
{
    Q_OBJECT
public:
    FuseRingWidget(double side, const FuseRing::Style& style, QWidget* parent = nullptr);

    const std::optional<Fuse>& fuse() const { return m_fuse; }
    void setFuse(const std::optional<Fuse>& fuse);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FuseRing::Style m_style;
    std::optional<Fuse> m_fuse;
};
