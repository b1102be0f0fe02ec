#include "shelf/ShelfView.h"

#include "base/WorkQueue.h"
#include "notch/GestureBridge.h"
#include "notch/MotionItems.h"
#include "notch/PointerField.h"
#include "shelf/DropFX.h"
#include "shelf/Shelf.h"
#include "shelf/ShelfItem.h"
#include "shelf/views/ClearButton.h"
#include "shelf/views/Dissolve.h"
#include "shelf/views/DropZone.h"
#include "shelf/views/MoreChip.h"
#include "ui/MT.h"
#include "ui/TokenAnimation.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneHoverEvent>
#include <QPainterPath>

#include <algorithm>

namespace {

constexpr double kPitch = 98; // one tile and the 10 pt between two
constexpr double kReveal = ShelfView::reveal;
constexpr double kClearGap = 8;
static_assert(ShelfView::chipWidth == ShelfView::stripWidth - DropFX::rowTiles * kPitch);
static_assert(ShelfView::stripWidth + kClearGap + 22 == 464, "the row fills the page, no more");

// Where a slot's tile stands in the strip, before the drop effects move it.
double slotX(int index)
{
    return index * kPitch;
}

} // namespace

// The tile strip: its own coordinate space ("shelf"), clipped by the mask,
// and the pointer's x over it for the dock magnification.
class ShelfView::Strip : public QGraphicsObject
{
public:
    Strip(ShelfView* view, double height, QGraphicsItem* parent)
        : QGraphicsObject(parent)
        , m_view(view)
        , m_height(height)
    {
        setFlag(ItemClipsChildrenToShape);
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
        setAcceptHoverEvents(true);
    }
    QRectF boundingRect() const override { return ShelfView::mask(m_height); }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    QRectF own() const { return {0, 0, ShelfView::stripWidth, m_height}; }

    // The pointer at a scene point over the strip or one of its tiles.
    void track(const QPointF& scenePos)
    {
        const QPointF p = mapFromScene(scenePos);
        m_view->hoverStrip(own().contains(p) ? std::optional(p.x()) : std::nullopt);
    }

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override { track(event->scenePos()); }
    void hoverMoveEvent(QGraphicsSceneHoverEvent* event) override { track(event->scenePos()); }
    void hoverLeaveEvent(QGraphicsSceneHoverEvent*) override { m_view->hoverStrip(std::nullopt); }

private:
    ShelfView* m_view;
    double m_height;
};

namespace {

// A tile's place in the strip: it draws nothing, but has the tile's size, so
// that a dissolve shrinks about the tile's centre.
class Holder : public QGraphicsObject
{
public:
    explicit Holder(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return {0, 0, ShelfItem::width, ShelfItem::height}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

} // namespace

// One tile of the row: a holder that moves sideways and fades or dissolves,
// the staged reveal inside it, and the tile.
struct ShelfView::Slot
{
    QUrl url;
    QGraphicsObject* holder = nullptr;
    RevealItem* reveal = nullptr;
    ShelfItem* tile = nullptr;
    std::unique_ptr<Glide> x;
    std::unique_ptr<Glide> fade;
};

ShelfView::ShelfView(const Models& models, const QSizeF& page, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m(models)
    , m_page(page)
    , m_clipShown(this, 0, [this] { refreshContent(); })
    , m_glow(this, 0, [this] {
        if (m_zone)
            m_zone->setGlow(m_glow.value());
    })
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    ShelfItem::pair(m.shelf, m.fx);
    // the page shows: a drive mounted since the last look may bring files back
    if (m.shelf)
        m.shelf->recheck();

    const double contentH = std::max(0.0, page.height() - rowTop);
    const QSizeF content(page.width(), contentH);

    auto* barReveal = new RevealItem(m.motion, Reveal(kReveal, Reveal::Axis::c),
                                     QRectF(0, 0, page.width(), barHeight), this);
    if (m.pane.bar)
        m_bar = m.pane.bar(barReveal, page.width(), m.shelf && !m.shelf->items().empty());

    // each layer crossfades in a group of its own; the tall fade inside it
    // keeps its own opacity and hit gate
    m_clipLayer = new GroupItem(this);
    m_clipLayer->setPos(0, rowTop);
    auto* clipFade = new TallFadeItem(m.motion, TallFade{0, 0.15, true}, m_clipLayer);
    auto* clipReveal =
        new RevealItem(m.motion, Reveal(kReveal, Reveal::Axis::c), QRectF({}, content), clipFade);
    if (m.pane.clip)
        m.pane.clip(clipReveal, content);

    auto* zoneLayer = new GroupItem(this);
    m_zoneLayer = zoneLayer;
    zoneLayer->setPos(0, rowTop);
    auto* zoneReveal =
        new RevealItem(m.motion, Reveal(kReveal, Reveal::Axis::c), QRectF({}, content), zoneLayer);
    m_zone = new DropZone(content, zoneReveal);

    m_rowLayer = new GroupItem(this);
    m_rowLayer->setPos(0, rowTop);
    auto* rowFade = new TallFadeItem(m.motion, TallFade{0, 0.15, true}, m_rowLayer);
    m_strip = new Strip(this, contentH, rowFade);
    auto* clearReveal = new RevealItem(m.motion, Reveal(0.18, Reveal::Axis::c),
                                       QRectF(0, 0, 22, contentH), rowFade);
    clearReveal->setPos(stripWidth + kClearGap, 0);
    m_clear = new ClearButton(
        contentH, [this] { sweep(); }, clearReveal);

    if (m.shelf) {
        connect(m.shelf, &Shelf::itemsChanged, this, &ShelfView::rebuild);
        connect(m.shelf, &Shelf::refused, this, &ShelfView::showNote);
    }
    if (m.fx) {
        connect(m.fx, &DropFX::flightsChanged, this, &ShelfView::refreshContent);
        connect(m.fx, &DropFX::gapChanged, this, &ShelfView::relayout);
        connect(m.fx, &DropFX::roomChanged, this, &ShelfView::relayout);
    }
    if (m.pointer)
        connect(m.pointer, &PointerField::fileKChanged, this, &ShelfView::refreshGlow);
    m_clipShown.set(showsClipboard(clipboardTab(), m_targeted, false) ? 1 : 0, std::nullopt);
    rebuild();
    m_built = true;
    refreshContent();
    refreshGlow();
}

ShelfView::~ShelfView() = default;

bool ShelfView::showsClipboard(bool clipboardTab, bool targeted, bool flying)
{
    return clipboardTab && !targeted && !flying;
}

ShelfView::Plan ShelfView::plan(int count)
{
    const int shown = std::min(count, DropFX::rowTiles);
    return {shown, count - shown};
}

QRectF ShelfView::mask(double stripHeight)
{
    return QRectF(0, 0, stripWidth, stripHeight).adjusted(-22, -40, 8, 40);
}

QGraphicsObject* ShelfView::strip() const
{
    return m_strip;
}

QGraphicsObject* ShelfView::clearButton() const
{
    return m_clear;
}

void ShelfView::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    m_zone->setTargeted(targeted, MT::reduceMotion());
    refreshContent();
    refreshGlow();
}

ShelfView::Content ShelfView::content() const
{
    if (m_clipShown.target() > 0.5)
        return Content::clipboard;
    if (!m.shelf || m.shelf->items().empty())
        return Content::dropZone;
    return Content::row;
}

int ShelfView::tileCount() const
{
    return int(m_slots.size());
}

std::vector<ShelfItem*> ShelfView::tiles() const
{
    std::vector<ShelfItem*> out;
    for (const auto& slot : m_slots)
        out.push_back(slot->tile);
    return out;
}

void ShelfView::refreshContent()
{
    const bool flying = m.fx && !m.fx->flights().empty();
    const double want = showsClipboard(clipboardTab(), m_targeted, flying) ? 1 : 0;
    if (want != m_clipShown.target())
        m_clipShown.set(want, MT::anim(MT::cardIn)); // it calls back here at each step
    const double c = std::clamp(m_clipShown.value(), 0.0, 1.0);
    const bool empty = !m.shelf || m.shelf->items().empty();
    m_clipLayer->setVisible(c > 0);
    m_clipLayer->setOpacity(c);
    HitGate::set(m_clipLayer, c > 0.5);
    for (QGraphicsObject* layer : {m_zoneLayer, m_rowLayer}) {
        const bool mine = (layer == m_zoneLayer) == empty;
        layer->setVisible(mine && c < 1);
        layer->setOpacity(1 - c);
        HitGate::set(layer, mine && c <= 0.5);
    }
}

bool ShelfView::clipboardTab() const
{
    return m.pane.clipboard && m.pane.clipboard();
}

void ShelfView::paneChanged()
{
    refreshContent();
}

void ShelfView::showNote(const QString& subject, const QString& line)
{
    if (!m_bar || !m.pane.note)
        return;
    m.pane.note(m_bar, subject, line);
    m_noteEnd.cancel(); // a second refusal gets its own time
    WorkQueue* queue = m.queue ? m.queue : &WorkQueue::main();
    m_noteEnd = queue->after(noteSeconds, this, [this] { m.pane.note(m_bar, {}, {}); });
}

void ShelfView::refreshGlow()
{
    const double k = m.pointer ? m.pointer->fileK() : 0;
    m_glow.set(DropZone::glowFor(m_targeted, k), MT::anim(MT::halo));
}

ShelfView::Slot* ShelfView::makeSlot(const QUrl& url, int index, bool fadeIn)
{
    auto slot = std::make_unique<Slot>();
    slot->url = url;
    slot->holder = new Holder(m_strip);
    Reveal reveal((1 + std::min(index, 4) / 2.0) * kReveal, Reveal::Axis::c);
    reveal.column = std::min(index, 3);
    slot->reveal = new RevealItem(m.motion, reveal,
                                  QRectF(0, 0, ShelfItem::width, ShelfItem::height), slot->holder);
    slot->tile = new ShelfItem(url, m.shelf, slot->reveal);
    // hover moves reach only the topmost item: the tile passes them on
    slot->tile->onPointer = [strip = m_strip](const QPointF& scenePos) { strip->track(scenePos); };
    Slot* raw = slot.get();
    slot->x = std::make_unique<Glide>(slot->holder, slotX(index), [this, raw] {
        raw->holder->setX(raw->x->value());
        raw->tile->setMidX(raw->x->value() + ShelfItem::width / 2);
    });
    slot->fade = std::make_unique<Glide>(slot->holder, fadeIn ? 0 : 1, [raw] {
        raw->holder->setOpacity(std::clamp(raw->fade->value(), 0.0, 1.0));
    });
    const double top = std::max(0.0, (m_page.height() - rowTop - ShelfItem::height) / 2);
    slot->holder->setPos(slotX(index), top);
    slot->holder->setOpacity(fadeIn ? 0 : 1);
    slot->tile->setMidX(slotX(index) + ShelfItem::width / 2);
    if (fadeIn)
        slot->fade->set(1, MT::anim(MT::cardIn));
    m_slots.push_back(std::move(slot));
    return raw;
}

void ShelfView::leave(std::unique_ptr<Slot> slot)
{
    QGraphicsObject* holder = slot->holder;
    // the tile is gone from the shelf: it no longer answers the pointer
    holder->setEnabled(false);
    HitGate::set(holder, false);
    auto* dissolve = new Dissolve(holder);
    const MT::Anim token = MT::anim(m_sweeping ? MT::clearSweep : MT::dissolve);
    auto* anim = new TokenAnimation(token, 0, holder);
    connect(anim, &TokenAnimation::valueChanged, holder,
            [dissolve](double v) { dissolve->setP(std::clamp(v, 0.0, 1.0)); });
    // the slot's glides live until the holder goes
    const std::shared_ptr<Slot> keep(std::move(slot));
    connect(anim, &QAbstractAnimation::finished, holder, [holder, keep] { holder->deleteLater(); });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void ShelfView::rebuild()
{
    const std::vector<QUrl> items = m.shelf ? m.shelf->items() : std::vector<QUrl>();
    const Plan p = plan(int(items.size()));
    const std::vector<QUrl> shown(items.begin(), items.begin() + p.shown);

    std::vector<std::unique_ptr<Slot>> kept;
    for (auto& slot : m_slots) {
        if (std::find(shown.begin(), shown.end(), slot->url) == shown.end())
            leave(std::move(slot));
        else
            kept.push_back(std::move(slot));
    }
    m_slots.clear();
    for (int i = 0; i < p.shown; ++i) {
        auto at = std::find_if(kept.begin(), kept.end(),
                               [&](const auto& s) { return s && s->url == shown[size_t(i)]; });
        if (at != kept.end()) {
            m_slots.push_back(std::move(*at));
            continue;
        }
        makeSlot(shown[size_t(i)], i, m_built);
    }
    placeChip(p.shown, p.more);
    if (m_bar && m.pane.hasFiles)
        m.pane.hasFiles(m_bar, !items.empty());
    relayout();
    refreshContent();
}

void ShelfView::placeChip(int shown, int more)
{
    if (more < 1) {
        if (m_chipSlot) {
            // it fades out, then goes
            QGraphicsObject* holder = m_chipSlot;
            HitGate::set(holder, false);
            auto* anim = new TokenAnimation(MT::anim(MT::cardIn), 0, holder);
            connect(anim, &TokenAnimation::valueChanged, holder,
                    [holder](double v) { holder->setOpacity(std::clamp(1 - v, 0.0, 1.0)); });
            connect(anim, &QAbstractAnimation::finished, holder,
                    [holder] { holder->deleteLater(); });
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        }
        m_chipSlot = nullptr;
        m_chip = nullptr;
        return;
    }
    if (!m_chip) {
        auto* holder = new Holder(m_strip);
        Reveal reveal(0.18, Reveal::Axis::c);
        reveal.column = 3;
        auto* revealed =
            new RevealItem(m.motion, reveal, QRectF(0, 0, chipWidth, MoreChip::height), holder);
        const QPointer<GestureBridge> bridge = m.bridge;
        m_chip = new MoreChip(
            more, chipWidth,
            [bridge] {
                if (bridge && bridge->onUnfurl)
                    bridge->onUnfurl();
            },
            revealed);
        m_chipSlot = holder;
        const double top = std::max(0.0, (m_page.height() - rowTop - MoreChip::height) / 2);
        holder->setPos(slotX(shown), top);
        if (m_built) {
            holder->setOpacity(0);
            auto* anim = new TokenAnimation(MT::anim(MT::cardIn), 0, holder);
            connect(anim, &TokenAnimation::valueChanged, holder,
                    [holder](double v) { holder->setOpacity(std::clamp(v, 0.0, 1.0)); });
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    m_chip->setCount(more);
    m_chipSlot->setX(slotX(shown) + (m.fx ? m.fx->shift(shown) : 0));
}

void ShelfView::relayout()
{
    const std::optional<MT::Anim> token = MT::anim(MT::shelfShift);
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const double shift = m.fx ? m.fx->shift(int(i)) : 0;
        m_slots[i]->x->set(slotX(int(i)) + shift, token);
    }
    if (m_chipSlot) {
        const int shown = int(m_slots.size());
        m_chipSlot->setX(slotX(shown) + (m.fx ? m.fx->shift(shown) : 0));
    }
}

void ShelfView::hoverStrip(std::optional<double> x)
{
    if (!m.fx || m.fx->hoverLocked)
        return;
    m.fx->setHoverX(x);
}

void ShelfView::sweep()
{
    if (!m.shelf)
        return;
    auto walk = std::make_shared<Sweep>();
    walk->shelf = m.shelf;
    walk->view = this;
    walk->left = m.shelf->items();
    std::reverse(walk->left.begin(), walk->left.end());
    walk->queue = m.queue ? m.queue : &WorkQueue::main();
    sweepStep(walk);
}

// One removal, then the pause. The pending step holds the walk, so it runs
// to its end even when the page closes; files dropped meanwhile stay.
void ShelfView::sweepStep(const std::shared_ptr<Sweep>& walk)
{
    if (!walk->shelf || walk->left.empty())
        return;
    const QUrl url = walk->left.back();
    walk->left.pop_back();
    if (walk->view)
        walk->view->m_sweeping = true;
    walk->shelf->remove(url);
    if (walk->view)
        walk->view->m_sweeping = false;
    walk->next =
        walk->queue->after(0.03 * MT::slowmo(), walk->shelf.data(), [walk] { sweepStep(walk); });
}
