#pragma once

#include "notch/NotchModels.h"

#include <QGraphicsObject>
#include <QPointer>

class Ambience;
class AmbientConductor;
class DeckEars;
class DeckView;
class GestureBridge;
class NotchMotion;
class NotchState;
class NowPlaying;
class PointerField;
class Shelf;
class TallLayer;

// Everything the open notch shows inside its shell: a 520 × 328 pt canvas
// whose top 152 pt hold the home and shelf pages, slid by the page axis, and
// whose rest belongs to the tall layer. A vertical drag on its empty parts
// drives the rail.
class ExpandedView : public QGraphicsObject
{
    Q_OBJECT
public:
    using Models = NotchModels;
    explicit ExpandedView(const Models& models, QGraphicsItem* parent = nullptr);

    // The pages' rectangle in the canvas for a notch height.
    static QRectF pageRect(double notchH);
    // The home card and its artwork as the pointer field sees them, for the
    // panel's rectangle in the notch's frame.
    static QRectF cardRect(const QRectF& panel, double notchH);
    static QRectF artRect(const QRectF& card);

    QRectF boundingRect() const override { return {0, 0, 520, 328}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    DeckView* deck() const { return m_deck; }
    DeckEars* ears() const { return m_ears; }
    TallLayer* tall() const { return m_tall; }
    QGraphicsObject* homePage() const { return m_homePage; }
    QGraphicsObject* shelfPage() const { return m_shelfPage; }

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void refresh();

    Models m;
    QGraphicsObject* m_surface = nullptr;
    QGraphicsObject* m_homePage = nullptr;
    QGraphicsObject* m_shelfPage = nullptr;
    DeckView* m_deck = nullptr;
    DeckEars* m_ears = nullptr;
    TallLayer* m_tall = nullptr;
};
