#pragma once

#include "shelf/views/Glide.h"
#include "ui/Control.h"

#include <QFont>
#include <QGraphicsObject>

#include <functional>

// The last place of the shelf row when more files are on the shelf than it
// shows: "+N" over a chevron, 68 pt high and as wide as the room the row
// leaves it; a click unfurls the tall grid.
class MoreChip : public QGraphicsObject
{
    Q_OBJECT
public:
    MoreChip(int count, double width, std::function<void()> action,
             QGraphicsItem* parent = nullptr);

    static constexpr double height = 68;
    QRectF boundingRect() const override { return {0, 0, m_width, height}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    int count() const { return m_count; }
    // A new count rolls in over the old one.
    void setCount(int count);
    // "+N" as the chip writes it.
    static QString label(int count);
    // The digits' font: 20 pt, smaller when "+N" would not fit `width`.
    static QFont labelFont(int count, double width);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    int m_count;
    int m_previous;
    double m_width;
    std::function<void()> m_action;
    PressStyle m_press;
    Glide m_roll; // 1 once the new count stands where the old one stood
};
