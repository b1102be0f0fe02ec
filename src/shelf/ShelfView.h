#pragma once

#include "base/WorkQueue.h"
#include "shelf/views/Glide.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ClearButton;
class DropFX;
class DropZone;
class GestureBridge;
class MoreChip;
class NotchMotion;
class PointerField;
class Shelf;
class ShelfItem;

// The shelf page of the open notch: the pane's tab bar over the clipboard
// pane, the dashed drop zone of an empty shelf, or one row of up to four
// tiles (four and a "+N" chip when five or more files wait) beside "Clear
// shelf", all within the page. The row parts for a drag and swells under the
// pointer as the drop effects say.
class ShelfView : public QGraphicsObject
{
    Q_OBJECT
public:
    // The shelf pane's parts that the cards own, made by the page's host:
    // the tab bar above the content and the clipboard pane in its place.
    struct Pane
    {
        std::function<QGraphicsObject*(QGraphicsItem* parent, double width, bool hasFiles)> bar;
        std::function<void(QGraphicsObject* bar, bool hasFiles)> hasFiles;
        std::function<QGraphicsObject*(QGraphicsItem* parent, const QSizeF& size)> clip;
        std::function<bool()> clipboard; // the clipboard tab is chosen; never when empty
        // A refusal's sentence on the bar, in the hint's place; an empty
        // subject and line take it away.
        std::function<void(QGraphicsObject* bar, const QString& subject, const QString& line)> note;
    };

    struct Models
    {
        Shelf* shelf = nullptr;
        DropFX* fx = nullptr;
        PointerField* pointer = nullptr;
        GestureBridge* bridge = nullptr; // the chip unfurls through it
        NotchMotion* motion = nullptr;   // the staged reveals and the tall fade
        Pane pane;
        // the sweep's pauses and the note's time; the main queue when none
        WorkQueue* queue = nullptr;
    };

    ShelfView(const Models& models, const QSizeF& page, QGraphicsItem* parent = nullptr);
    ~ShelfView() override;

    // The page's top band above the row of tiles, where the tall grid starts:
    // the pane's 28 pt tab bar and 4 pt, pt.
    static constexpr double barHeight = 28;
    static constexpr double rowTop = barHeight + 4;
    static constexpr double stripWidth = 434;
    // The chip fills what the whole tiles leave of the strip.
    static constexpr double chipWidth = stripWidth - 4 * 98;
    // The content-clock delay of the tab bar, the pane and the first tile.
    static constexpr double reveal = 0.06;
    // s a refusal's sentence stays on the bar, as long as its pill would show
    static constexpr double noteSeconds = 6;

    enum class Content { clipboard, dropZone, row };
    // The clipboard only while no file drag is over the notch and nothing flies.
    static bool showsClipboard(bool clipboardTab, bool targeted, bool flying);
    struct Plan
    {
        int shown = 0;
        int more = 0;
        bool operator==(const Plan&) const = default;
    };
    static Plan plan(int count);
    // The strip's mask, in the strip's own ("shelf") coordinates.
    static QRectF mask(double stripHeight);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_page}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    void setTargeted(bool targeted);
    Content content() const;
    int tileCount() const;
    std::vector<ShelfItem*> tiles() const;
    MoreChip* chip() const { return m_chip; }
    QGraphicsObject* clearButton() const;
    DropZone* zone() const { return m_zone; }
    QGraphicsObject* strip() const;
    // "Clear shelf": removes what is on the shelf now, one file every 0.03 s.
    void sweep();
    // The pointer over the strip at x, in its own space; none when it left.
    void hoverStrip(std::optional<double> x);
    // The pane's tab changed.
    void paneChanged();

private:
    struct Slot;
    // What is left of one "Clear shelf", in reverse order.
    struct Sweep
    {
        QPointer<Shelf> shelf;
        QPointer<ShelfView> view;
        std::vector<QUrl> left;
        WorkQueue* queue = nullptr;
        WorkItem next;
    };
    static void sweepStep(const std::shared_ptr<Sweep>& walk);
    class Strip;

    void rebuild();
    void relayout();
    void refreshContent();
    bool clipboardTab() const;
    void refreshGlow();
    void showNote(const QString& subject, const QString& line);
    void placeChip(int shown, int more);
    Slot* makeSlot(const QUrl& url, int index, bool fadeIn);
    void leave(std::unique_ptr<Slot> slot);

    Models m;
    QSizeF m_page;
    bool m_targeted = false;
    QGraphicsObject* m_bar = nullptr;
    QGraphicsObject* m_clipLayer = nullptr; // the clipboard pane's fade
    QGraphicsObject* m_zoneLayer = nullptr;
    QGraphicsObject* m_rowLayer = nullptr; // the row's tall fade
    DropZone* m_zone = nullptr;
    Strip* m_strip = nullptr;
    ClearButton* m_clear = nullptr;
    MoreChip* m_chip = nullptr;
    QGraphicsObject* m_chipSlot = nullptr;
    std::vector<std::unique_ptr<Slot>> m_slots; // the row's tiles in shelf order
    Glide m_clipShown;                          // 0 the shelf, 1 the clipboard
    Glide m_glow;                               // the drop zone's, 0…1
    bool m_built = false;                       // tiles made after the first build fade in
    bool m_sweeping = false;
    WorkItem m_noteEnd; // takes the bar's sentence away
};
