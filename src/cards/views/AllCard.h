#pragma once

#include "cards/AllRules.h"

#include <QGraphicsObject>
#include <QRectF>

#include <functional>
#include <vector>

// The All card: every tool and the notch's own items as tiles, one moment's
// row at a time under the line of moments, with Settings and Discover at the
// line's end.
class AllCard : public QGraphicsObject
{
    Q_OBJECT
public:
    // What the card reads; an empty function reads false.
    struct Inputs
    {
        std::function<bool()> callLive;
        std::function<bool()> tovoOn;
        std::function<bool()> tovoRow; // the TOVO word does not fit beside the camera
        std::function<bool()> claudeCode;
    };
    // What a tap reaches outside the cards; the application and the deck
    // fill these once.
    struct Hooks
    {
        std::function<void(const QString& cardRaw)> choose; // the deck's own pick
        std::function<void()> stepAside;                    // the notch makes way for the answer
        std::function<void(const QString& item)> own;       // "Veil", "AirPods"
        std::function<bool()> mirrorRunning;                // the camera mirror is on
        std::function<void()> discover;                     // the line's Discover button
    };
    static Hooks& hooks();

    struct Layout
    {
        std::vector<std::pair<AllRules::Moment, QRectF>> moments;
        QRectF settings;
        QRectF discover;
        std::vector<std::pair<QString, QRectF>> tiles; // the shown moment's
    };

    AllCard(Inputs inputs, const QSizeF& size, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // Takes the groups again from the inputs.
    void refresh();
    const std::vector<AllRules::Group>& groups() const { return m_groups; }
    AllRules::Moment moment() const { return m_moment; }
    void setMoment(AllRules::Moment moment);
    const Layout& layout() const { return m_layout; }
    // A tap on the tile of `item`: its action, then the deck's card, then
    // stepping aside for an answer that shows under the camera.
    void tap(const QString& item);

    static constexpr double tileIcon = 35;
    static constexpr double tilesWidth = 458;
    static constexpr double lineHeight = 28;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant& value) override;

private:
    void relayout();
    QStringList shownItems() const;

    Inputs m_in;
    QSizeF m_size;
    std::vector<AllRules::Group> m_groups;
    AllRules::Moment m_moment = AllRules::Moment::day;
    bool m_callLive = false;
    Layout m_layout;
};

// The tile look of an item of the All card: its symbol and colour.
namespace AllTiles {
QString symbol(const QString& item);
QColor color(const QString& item);
} // namespace AllTiles
