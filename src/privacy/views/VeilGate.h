#pragma once

#include <QGraphicsObject>
#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <functional>

class QPainter;
class VeilCenter;

// The neutral notice that stands in for gated content: the "eye.slash"
// symbol and "Hidden while sharing", one painter for both gate forms.
namespace VeilNotice {
QString text();
// Centred in `rect`, in `color`.
void paint(QPainter* painter, const QRectF& rect, const QColor& color);
} // namespace VeilNotice

// A block of client data in a tool window. While the veil has any reason (the
// hand veil too) it shows the notice and does not build its content;
// otherwise it builds the content through the factory. Content built before
// a veil came is dropped, and built again when the veil lifts.
class VeilGate : public QWidget
{
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;

    // Over the shared veil.
    explicit VeilGate(Factory content, QWidget* parent = nullptr);
    VeilGate(VeilCenter& veil, Factory content, QWidget* parent = nullptr);

    // The built content; none while the notice shows.
    QWidget* content() const { return m_content; }
    bool showsNotice() const;

private:
    void sync();

    QPointer<VeilCenter> m_veil;
    Factory m_factory;
    QWidget* m_notice = nullptr;
    QPointer<QWidget> m_content;
};

// The scene form of the gate, for a pill line or a card inside the notch: the
// same rule over a fixed size, the notice drawn in the shell's secondary ink.
class VeilGateItem : public QGraphicsObject
{
    Q_OBJECT
public:
    // Builds the content as a child of the gate.
    using Factory = std::function<QGraphicsItem*(QGraphicsItem* parent)>;

    VeilGateItem(VeilCenter& veil, const QSizeF& size, Factory content,
                 QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return QRectF(QPointF(0, 0), m_size); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    QGraphicsItem* content() const { return m_content; }
    bool showsNotice() const { return !m_content; }

private:
    void sync();

    QPointer<VeilCenter> m_veil;
    QSizeF m_size;
    Factory m_factory;
    QGraphicsItem* m_content = nullptr; // a child; none while the notice shows
};
