#pragma once

#include "light/InteriorLight.h"
#include "notch/NotchModels.h"
#include "notch/ShellGeometry.h"
#include "notch/ShortMoment.h"
#include "shelf/ShelfDropDelegate.h"
#include "shell/ShellView.h"

#include <QGraphicsObject>
#include <QPointer>

#include <optional>
#include <utility>

class AlertBand;
class Ambience;
class AmbientConductor;
class DropFX;
class ExpandedView;
class GestureBridge;
class HeroArtwork;
class MouthGlow;
class NotchMotion;
class NotchState;
class NowPlaying;
class PeekBand;
class PillModel;
class PointerField;
class RevealItem;
class Shelf;
class ShortCard;
class ShortFader;

// Everything drawn inside the notch's outline, clipped to it and scaled with
// it: the interior light and the open panel (built only while open, opening,
// closing or warm), the mouth glow and the peek band. The outline is its clickable shape, and where
// files are dropped.
class ContentLayer : public QGraphicsObject
{
    Q_OBJECT
public:
    using Models = NotchModels;
    explicit ContentLayer(const Models& models, QGraphicsItem* parent = nullptr);

    static bool openOrOpening(double ph, bool expanded) { return ph > 0.002 || expanded; }
    static bool panelPresent(double ph, double c, bool expanded, bool warm)
    {
        return ph > 0.002 || c > 0.002 || expanded || warm;
    }
    static bool panelTakesHits(bool contentAsleep, bool shortCard, double c);
    // Where the interior light lies: the open panel's size but at least
    // 520 × 152, hanging from the top, centred on the cover's resting slot.
    struct Interior
    {
        QPointF pos;
        InteriorLight::Frame frame;
    };
    static Interior interiorPlace(const ShellGeometry& g, double notchH, double tall);
    // Nothing until the panel is 35 % open, whole when it is open.
    static double interiorOpacity(double ph);
    // The porcelain look shrinks the content by up to 15 % as the shell grows.
    static double porcelainScale(double shellHeight, double notchHeight);

    QRectF boundingRect() const override { return kNotchFrame; }
    QPainterPath shape() const override;
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    InteriorLight* interior() const { return m_interior; }
    ExpandedView* expanded() const { return m_expanded; }
    PeekBand* peek() const { return m_peek; }
    AlertBand* alert() const { return m_alert; }
    HeroArtwork* hero() const { return m_hero; }
    ShortCard* shortCard() const { return m_short; }
    const ShellGeometry& geometry() const { return m_g; }

protected:
    // Positions arrive in the 640 × 384 panel's points, as the drop effects use them.
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;
    // The notch's menu, for a right click no item above took.
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    void refresh();
    void refreshInterior(double ph, const ShellGeometry& g);
    void refreshShort(double ph, const ShellGeometry& g);

    Models m;
    ShellGeometry m_g;
    QSizeF m_clipNotch; // the notch the clip's housing was cut for
    QGraphicsObject* m_clip = nullptr;
    InteriorLight* m_interior = nullptr;
    QGraphicsObject* m_panelBox = nullptr; // the open panel's share of the short fade
    ExpandedView* m_expanded = nullptr;
    QGraphicsObject* m_shortBox = nullptr; // the card's share of the short fade
    RevealItem* m_shortReveal = nullptr;
    ShortCard* m_short = nullptr;
    ShortFader* m_fader = nullptr;
    std::optional<std::pair<ShortMoment, QSizeF>> m_shortFor; // what the card was built for
    MouthGlow* m_mouth = nullptr;
    PeekBand* m_peek = nullptr;
    AlertBand* m_alert = nullptr;
    HeroArtwork* m_hero = nullptr;
    ShelfDropDelegate m_drop;
};
