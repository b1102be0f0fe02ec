#pragma once

#include "ui/Control.h"

#include <QFont>
#include <QGraphicsObject>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// What the deck's cards draw with: the shell's ink at an opacity, one line of
// text, and the capsule chip with the press look.
namespace CardKit {
QColor ink(double opacity = 1);
// The text cut at the end with an ellipsis to fit `width`, as the font measures it.
QString elided(const QString& text, const QFont& font, double width);
// One line in `rect`, elided at the end when it does not fit.
void line(QPainter* painter, const QRectF& rect, const QString& text, const QFont& font,
          const QColor& color, int align = Qt::AlignLeft | Qt::AlignVCenter);
double width(const QString& text, const QFont& font);
} // namespace CardKit

// A card's face: holds its children, paints what `draw` gives and takes no clicks.
class CardFace : public QGraphicsObject
{
public:
    CardFace(const QSizeF& size, QGraphicsItem* parent);
    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    std::function<void(QPainter*)> draw;

private:
    QSizeF m_size;
};

class CardChip : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Spec
    {
        QString title;
        std::optional<QString> key;  // a key hint after the title
        std::optional<QString> icon; // a symbol before it
        QFont font;
        double padding = 12;
        double height = 26;
        double fill = 0.1; // the capsule's ink opacity
    };
    CardChip(Spec spec, std::function<void()> tap, QGraphicsItem* parent = nullptr);

    static double widthOf(const Spec& spec);
    QRectF boundingRect() const override { return {0, 0, m_width, m_spec.height}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Spec m_spec;
    std::function<void()> m_tap;
    PressStyle m_press;
    double m_width; // measured once: m_spec never changes
};
