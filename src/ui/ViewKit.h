#pragma once

#include "ui/MT.h"
#include "ui/Transitions.h"

#include <QFont>
#include <QGraphicsObject>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <memory>
#include <optional>
#include <span>

class GlyphLine;
class TokenAnimation;

// Small pieces the notch's views share: hit gates, a line of text that can
// rise glyph by glyph, the word swap and a clickable box.

// Whether clicks may reach an item: a gate closed on any ancestor lets the
// click fall through to what lies below.
namespace HitGate {
void set(QGraphicsItem* item, bool open);
bool open(const QGraphicsItem* item);
} // namespace HitGate

// What a view paints, as the scene would draw it.
namespace Painted {
// The rectangle an item and its descendants paint, in the item's own
// coordinates, graphics effects included; null when nothing of it shows.
QRectF reach(const QGraphicsItem* item);
// Where a view paints the scene: scene to device, and the device's pixel ratio.
struct Device
{
    QTransform view;
    double ratio = 1;
};
// Within reach(), the part a frame painted onto `device` changes: where an
// item is blitted from a picture, what the picture's pixels ink.
QRectF inked(const QGraphicsItem* item, const Device& device);
// Tells the views of the item's scene that `rects` (item coordinates) must
// be painted again. Unlike QGraphicsItem::update, which keeps only the
// rectangle round all it is given in one frame, each rectangle stays apart;
// and the views learn it at once, so the frame's other changes are painted
// in the same pass.
void changed(const QGraphicsItem* item, const QList<QRectF>& rects);
// The region all of `rects` cover, built in one sweep: adding overlapping
// rectangles to a QRegion one by one costs the union each time.
QRegion cover(std::span<const QRect> rects);
} // namespace Painted

// An empty item that only carries position, opacity and the hit gate of its
// children; it draws nothing and is never hit itself.
class GroupItem : public QGraphicsObject
{
public:
    explicit GroupItem(QGraphicsItem* parent = nullptr)
        : QGraphicsObject(parent)
    {
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

// One line of text at its natural width, drawn slice by slice while its
// glyphs rise. The item's origin is the top-left of the line.
class TextLine : public QGraphicsObject
{
    Q_OBJECT
public:
    TextLine(const QString& text, const QFont& font, const QColor& color, QGraphicsItem* parent);
    ~TextLine() override;

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    QString text() const { return m_text; }
    QRectF lineRect() const; // the laid-out line, without the rise's room
    void setGlyphs(double progress);

private:
    const GlyphLine& laid() const;

    QString m_text;
    QFont m_font;
    QColor m_color;
    // the text and font never change: laid out once, when first asked, so
    // that a line built while hidden loads no font and a paint lays out nothing
    mutable std::unique_ptr<GlyphLine> m_laid;
    mutable std::optional<QRectF> m_line;
    double m_glyphs = 1;
};

// A line of words identified by a key: a new key swaps the words with the
// word transitions; the leaving line lies under the arriving one.
class SwapWords : public QGraphicsObject
{
    Q_OBJECT
public:
    SwapWords(Swap::Words kind, const QFont& font, const QColor& color, QGraphicsItem* parent);
    // The font made when the first words are: words that wait hidden and
    // empty load no font.
    SwapWords(Swap::Words kind, std::function<QFont()> font, const QColor& color,
              QGraphicsItem* parent);

    QRectF boundingRect() const override;
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // Shows `text` for `key`; a changed key runs the swap with the mood read now.
    void show(const QString& text, const QString& key, std::shared_ptr<SwapMood> mood);
    QString text() const;
    double lineHeight() const;
    double naturalWidth() const;

private:
    void leave(TextLine* line, const SwapMood* mood);
    const QFont& font() const;
    TextLine* line(const QString& text);

    Swap::Words m_kind;
    std::function<QFont()> m_makeFont;
    mutable std::optional<QFont> m_font;
    QColor m_color;
    QString m_key;
    bool m_shown = false;
    TextLine* m_line = nullptr;
};

// Work an item leaves until it is first seen: text measured under a hidden
// layer would load the interface fonts a closed notch never shows.
namespace FirstShow {
// Runs `work` now when `item` and its parents show, else when a layer above
// it tells that it shows.
void when(QGraphicsObject* item, std::function<void()> work);
// A layer shows: the work waiting in it runs, once.
void shown(const QGraphicsItem* layer);
} // namespace FirstShow

// An item's opacity transition on a motion token (pass it through MT::anim):
// a new fade of the same item takes over from the opacity shown.
namespace Fade {
// Fades the item from its opacity now to `target`; the animation belongs to the item.
TokenAnimation* to(QGraphicsObject* item, const MT::Anim& token, double target);
// Fades the item out, then deletes it.
void outAndDelete(QGraphicsObject* item, const MT::Anim& token);
} // namespace Fade

// A clear box that runs an action on a click, when its hit gates are open.
class ClickBox : public QGraphicsObject
{
    Q_OBJECT
public:
    ClickBox(const QRectF& rect, QGraphicsItem* parent);

    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void setRect(const QRectF& rect);

    std::function<void()> onClick;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QRectF m_rect;
};
