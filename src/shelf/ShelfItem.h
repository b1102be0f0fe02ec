#pragma once

#include "shelf/views/Glide.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class DropFX;
class QGraphicsSceneMouseEvent;
class Shelf;
class ShakeOnce;

// One shelf tile: the file's icon over its name, 88 × 68 pt. A click selects
// as a file manager does (Ctrl toggles, Shift takes a range), a double click
// opens the file, a drag hands its URL out as a copy, and its context menu
// offers the actions on it or on the selection it belongs to. It swells as
// the pointer passes along the row and shakes when its file is dropped again.
// A tile whose file cannot be found is dimmed and refuses all but removal.
class ShelfItem : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double width = 88;
    static constexpr double height = 68;

    // How a hovered tile leans and grows; the media views' tile tilt, set by
    // the view that hosts the shelf. Empty: only the magnification scales.
    struct Lean
    {
        // about the bottom edge, by mag, hovered, lifted and reduced motion
        std::function<double(double, bool, bool, bool)> scale;
        // degrees toward the pointer at p in the tile: x about the vertical axis, y the horizontal
        std::function<QPointF(const QPointF& p, const QRectF& tile)> angles;
    };
    static Lean lean;

    ShelfItem(const QUrl& url, Shelf* shelf, QGraphicsItem* parent = nullptr);
    ~ShelfItem() override;

    // The drop effects of every tile of `shelf`: the row's and the tall grid's
    // tiles find them there. Kept weakly.
    static void pair(Shelf* shelf, DropFX* fx);

    QRectF boundingRect() const override { return {0, 0, width, height}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    QUrl url() const { return m_url; }

    // The dock's magnification of a tile whose centre is d pt from the
    // pointer: 1.14 under it, 1 from 90 pt on.
    static double magnification(double d);
    // The magnification for the pointer's x and the tile's centre, both in
    // the row's space; 1 without either, and under reduced motion.
    static double mag(std::optional<double> hoverX, std::optional<double> midX, bool reduceMotion);

    // Told the pointer's scene position while it moves over the tile.
    std::function<void(const QPointF& scenePos)> onPointer;

    // The tile's centre x in the row's space; none (never swelling) until laid out.
    void setMidX(std::optional<double> x);
    double magShown() const { return m_mag.value(); }
    double magTarget() const { return m_mag.target(); }
    bool selected() const;
    bool dragging() const;
    bool missing() const;   // its file was not found when last looked for
    int shakeCount() const; // duplicates of its file landed so far

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;

private:
    void refreshMag();
    void refreshLift();
    void relook();
    void refreshMissing();
    void dragOut(QGraphicsSceneMouseEvent* event);

    QUrl m_url;
    QPointer<Shelf> m_shelf;
    QPointer<DropFX> m_fx;
    std::optional<double> m_midX;
    Glide m_mag;  // the dock magnification shown, 1…1.14
    Glide m_lift; // 0 resting, 1 dragged out
    ShakeOnce* m_shake = nullptr;
    std::optional<QPointF> m_hover; // the pointer in the tile while it is over it
    std::optional<QPointF> m_pressAt;
    bool m_dragged = false; // the current press became a drag
};
