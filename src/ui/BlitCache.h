#pragma once

#include <QGraphicsEffect>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QTimer>

#include <optional>
#include <vector>

class QGraphicsItem;

// Draws an item and everything it carries from one picture painted at full
// opacity in the item's own coordinates at the device's pixels, blitted at
// each frame's opacity, position and scale: content that only comes and
// goes with the opening is painted once, not once a frame. Any change inside
// (an update, a child moved, shown, hidden or added) paints the picture
// again. A frame at full size on whole device pixels, as where the item
// rests, gets a picture of its own when the last one was painted elsewhere,
// and shows what a direct paint draws: text blends with gamma onto an opaque
// ground, so the picture is what gives, laid over the black shell, the
// direct paint exactly (the black look only). Magnified (a snapshot at twice the size) or turned,
// the item is painted directly.
//
// The scene reports a new opacity of the item or of an ancestor as it
// reports a change inside: while such a fade runs the picture is kept, and
// once it has settled the item is painted again and compared, so that a
// change made during the fade shows once the fade has run.
class BlitCache : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit BlitCache(QObject* parent = nullptr);

    // Puts a cache on `item`, unless it carries a graphics effect already;
    // in the black look only, whose content lies on the black shell.
    static BlitCache* attach(QGraphicsItem* item);
    // The item's cache; none when it has none.
    static BlitCache* of(const QGraphicsItem* item);

    // How many times the picture was painted.
    int renders() const { return m_renders; }
    // How many times the item and what it carries were painted, into the
    // picture or, where it cannot stand for them, directly.
    int paints() const { return m_renders + m_direct; }
    // Whether a picture is held now.
    bool holds() const { return !m_picture.isNull(); }
    // Lets the picture go; the next frame paints it again.
    void drop();
    // The area (item coordinates) outside which a frame drawn through
    // `world` onto a device of pixel `ratio` leaves every pixel as it was:
    // what the held picture inks, when that frame blits it; none when the
    // frame would paint the item (no picture, or one that may be out of
    // date painted again).
    std::optional<QRectF> inked(const QTransform& world, double ratio) const;

protected:
    void draw(QPainter* painter) override;
    void sourceChanged(ChangeFlags flags) override;

private:
    // Where the picture's pixels fall: device pixels a point, and the
    // fraction of a device pixel the item's painted corner lies at.
    struct Grid
    {
        double ratio = 0; // the device's pixel ratio
        double kx = 0;
        double ky = 0;
        QPointF phase;
        bool operator==(const Grid& other) const; // to a ten-thousandth
        bool whole() const;                       // at full size on whole device pixels
    };
    static Grid gridOf(const QTransform& world, double ratio, const QRectF& reach);
    static bool blits(const QTransform& world);
    bool cacheable(const QPainter* painter);
    QImage paintOver(const QRectF& reach, const QColor& ground) const;
    QPixmap paintPicture(const QRectF& reach);
    void render(const QPainter* painter, const QRectF& reach, const Grid& grid);
    std::vector<double> opacities() const;
    // Waits for a fade to settle.
    void unsettled();
    void settle();

    QGraphicsItem* m_item = nullptr; // the item that owns this cache
    bool m_alike = false;            // whether the picture can stand for the item
    QPixmap m_picture;
    QImage m_black; // the item painted over black, as the picture was made
    QRectF m_reach; // the item's area the picture holds, item coordinates
    QRectF m_inked; // the part of it the picture's pixels ink, with a pixel of room
    Grid m_grid;    // the picture's
    QPainter::RenderHints m_hints;
    std::vector<double> m_opacities; // of the item and its ancestors, as last seen
    bool m_suspect = false;          // a fade came with changes the picture may not hold
    double m_moved = 0;              // s, the last frame of a fade or a motion
    QTimer m_settle;                 // runs till a fade or a motion has settled
    int m_renders = 0;
    int m_direct = 0;
};
