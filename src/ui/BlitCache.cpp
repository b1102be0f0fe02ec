#include "ui/BlitCache.h"

#include "base/Clock.h"
#include "ui/Bands.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

#include <QGraphicsItem>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

// Past this scale the picture would be magnified: such frames (snapshots
// drawn at twice the size) are painted directly, sharp.
constexpr double kMostScale = 1.25;
// A fade counts as settled once no frame of it came for this long.
constexpr double kSettle = 0.12;

// What the picture cannot carry: an effect below (a blur), an
// opacity that does not come from the cached item, an item that keeps its
// size on screen, a widget.
bool drawsAlike(const QGraphicsItem* item, bool root)
{
    // a picture inside is painted straight into this one
    if (const QGraphicsEffect* effect = item->graphicsEffect();
        !root && effect && effect->isEnabled() && !qobject_cast<const BlitCache*>(effect))
        return false;
    const QGraphicsItem::GraphicsItemFlags flags = item->flags();
    if ((!root && (flags & QGraphicsItem::ItemIgnoresParentOpacity)) ||
        (flags & QGraphicsItem::ItemDoesntPropagateOpacityToChildren) ||
        (flags & QGraphicsItem::ItemIgnoresTransformations) || item->isWidget())
        return false;
    const QList<QGraphicsItem*> children = item->childItems();
    for (const QGraphicsItem* child : children)
        if (child->isVisible() && !drawsAlike(child, false))
            return false;
    return true;
}

// The item and its visible descendants as the scene draws them, in stacking
// order: `world` maps the item's coordinates onto the painter's device,
// `opacity` is the parent's share relative to the cached item.
void paintTree(QPainter* p, QGraphicsItem* item, const QTransform& world, double opacity)
{
    const QList<QGraphicsItem*> children = item->childItems();
    const bool contents = !(item->flags() & QGraphicsItem::ItemHasNoContents);
    if (!contents && children.isEmpty())
        return;
    if (opacity < 0.001)
        return;
    const bool clipsChildren = item->flags() & QGraphicsItem::ItemClipsChildrenToShape;
    p->save();
    p->setWorldTransform(world);
    if (clipsChildren)
        p->setClipPath(item->shape(), Qt::IntersectClip);
    const auto child = [&](QGraphicsItem* c) {
        if (c->isVisible())
            paintTree(p, c, c->itemTransform(item) * world, opacity * c->opacity());
    };
    qsizetype i = 0;
    // the children that stack behind their parent come first in the list
    for (; i < children.size() && (children[i]->flags() & QGraphicsItem::ItemStacksBehindParent);
         ++i)
        child(children[i]);
    if (contents) {
        p->save();
        p->setWorldTransform(world);
        if (item->flags() & QGraphicsItem::ItemClipsToShape)
            p->setClipPath(item->shape(), Qt::IntersectClip);
        p->setOpacity(opacity);
        QStyleOptionGraphicsItem option;
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        option.state = item->isEnabled() ? QStyle::State_Enabled : QStyle::State_None;
        item->paint(p, &option, nullptr);
        p->restore();
    }
    for (; i < children.size(); ++i)
        child(children[i]);
    p->restore();
}

// The picture's area in the item's coordinates: what the item paints, with a
// pixel of room for edges smoothed past its bounds, on whole points.
QRectF pictured(const QGraphicsItem* item)
{
    const QRectF reach = Painted::reach(item);
    if (reach.isEmpty())
        return {};
    const QPointF from(std::floor(reach.left() - 1), std::floor(reach.top() - 1));
    const QPointF to(std::ceil(reach.right() + 1), std::ceil(reach.bottom() + 1));
    return {from, to};
}

} // namespace

bool BlitCache::Grid::whole() const
{
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-4; };
    return near(kx, ratio) && near(ky, ratio) && near(phase.x(), 0) && near(phase.y(), 0);
}

bool BlitCache::Grid::operator==(const Grid& o) const
{
    const auto near = [](double a, double b) { return std::abs(a - b) < 1e-4; };
    return near(ratio, o.ratio) && near(kx, o.kx) && near(ky, o.ky) &&
           near(phase.x(), o.phase.x()) && near(phase.y(), o.phase.y());
}

BlitCache::BlitCache(QObject* parent)
    : QGraphicsEffect(parent)
{
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &BlitCache::settle);
}

BlitCache* BlitCache::attach(QGraphicsItem* item)
{
    // the other looks lay their content on ivory or on a glow, not on black
    if (!Porcelain::noir())
        return nullptr;
    if (item->graphicsEffect())
        return of(item);
    auto* cache = new BlitCache;
    cache->m_item = item;
    item->setGraphicsEffect(cache); // the item owns it
    return cache;
}

BlitCache* BlitCache::of(const QGraphicsItem* item)
{
    return item ? qobject_cast<BlitCache*>(item->graphicsEffect()) : nullptr;
}

void BlitCache::drop()
{
    m_picture = QPixmap();
    m_black = QImage();
    m_suspect = false;
}

std::vector<double> BlitCache::opacities() const
{
    std::vector<double> chain;
    for (const QGraphicsItem* i = m_item; i; i = i->parentItem())
        chain.push_back(i->opacity());
    return chain;
}

void BlitCache::sourceChanged(ChangeFlags flags)
{
    if (!(flags & (SourceInvalidated | SourceBoundingRectChanged | SourceDetached)))
        return;
    std::vector<double> chain = opacities();
    const bool faded = chain != m_opacities;
    m_opacities = std::move(chain);
    // the picture holds no opacity of the item's own or above: a fade alone
    // leaves it right, but it may hide a change below
    if (faded && !m_picture.isNull() && !(flags & SourceDetached)) {
        m_suspect = true;
        unsettled();
        return;
    }
    drop();
}

void BlitCache::unsettled()
{
    m_moved = Clock::now();
    if (!m_settle.isActive())
        m_settle.start(int(kSettle * 1000));
}

void BlitCache::settle()
{
    if (!m_item)
        return;
    const double still = Clock::now() - m_moved;
    if (still < kSettle) {
        m_settle.start(int(std::ceil((kSettle - still) * 1000)));
        return;
    }
    if (!m_suspect || m_picture.isNull())
        return;
    m_suspect = false;
    const QRectF reach = pictured(m_item);
    if (reach == m_reach && paintOver(reach, Qt::black) == m_black)
        return;
    drop();
    m_item->update();
}

bool BlitCache::blits(const QTransform& t)
{
    return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0 && t.m11() <= kMostScale &&
           t.m22() <= kMostScale;
}

bool BlitCache::cacheable(const QPainter* painter)
{
    if (!m_item || !blits(painter->worldTransform()))
        return false;
    // any change below drops the picture: what it can carry is known till then
    if (m_picture.isNull())
        m_alike = drawsAlike(m_item, true);
    return m_alike;
}

std::optional<QRectF> BlitCache::inked(const QTransform& world, double ratio) const
{
    // disabled, the effect leaves the item to paint itself
    // a picture is only painted for an item it can stand for
    if (!isEnabled() || m_picture.isNull() || !blits(world))
        return std::nullopt;
    // painted again at rest, a picture kept through a fade shows what the
    // item holds by then
    if (m_suspect)
        if (const Grid g = gridOf(world, ratio, m_reach); !(g == m_grid) && g.whole())
            return std::nullopt;
    return m_inked;
}

BlitCache::Grid BlitCache::gridOf(const QTransform& t, double ratio, const QRectF& reach)
{
    Grid g;
    g.ratio = ratio;
    g.kx = t.m11() * g.ratio;
    g.ky = t.m22() * g.ratio;
    const QPointF corner = t.map(reach.topLeft()) * g.ratio;
    g.phase = corner - QPointF(std::floor(corner.x()), std::floor(corner.y()));
    return g;
}

// The item on `m_grid` over `reach`, and the picture made of it. Text is blended with gamma onto an
// opaque ground and plainly onto a clear one: the item is painted over black
// and over white, and the picture is what, laid over black, gives the black
// painting exactly (the shell it lies on), its opacity what the white one
// lets through.
QImage BlitCache::paintOver(const QRectF& reach, const QColor& ground) const
{
    const Grid& g = m_grid;
    const QSize size(int(std::ceil(reach.width() * g.kx + g.phase.x())),
                     int(std::ceil(reach.height() * g.ky + g.phase.y())));
    // item -> picture pixels, the area's corner at `phase` of a pixel
    const QTransform world = QTransform::fromTranslate(-reach.left(), -reach.top()) *
                             QTransform::fromScale(g.kx, g.ky) *
                             QTransform::fromTranslate(g.phase.x(), g.phase.y());
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHints(m_hints);
    paintTree(&p, m_item, world, 1);
    return image;
}

QPixmap BlitCache::paintPicture(const QRectF& reach)
{
    m_black = paintOver(reach, Qt::black);
    QImage picture = m_black;
    const QImage white = paintOver(reach, Qt::white);
    const QSize size = picture.size();
    QRect inked; // the picture's pixels that are not clear
    for (int y = 0; y < size.height(); ++y) {
        auto* b = reinterpret_cast<QRgb*>(picture.scanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(white.constScanLine(y));
        int first = size.width();
        int last = -1;
        for (int x = 0; x < size.width(); ++x) {
            const QRgb k = b[x];
            // most pixels are either untouched or opaque
            if (k == 0xff000000 && w[x] == 0xffffffff) {
                b[x] = 0;
                continue;
            }
            first = std::min(first, x);
            last = x;
            if (k == w[x])
                continue;
            const int through =
                std::min({qRed(w[x]) - qRed(k), qGreen(w[x]) - qGreen(k), qBlue(w[x]) - qBlue(k)});
            const int alpha = std::max({255 - std::max(through, 0), qRed(k), qGreen(k), qBlue(k)});
            b[x] = qRgba(qRed(k), qGreen(k), qBlue(k), alpha);
        }
        if (last >= 0)
            inked |= QRect(first, y, last - first + 1, 1);
    }
    // back in item coordinates, with a pixel of room each way for the
    // smoothing of a resampled blit
    m_inked = inked.isEmpty()
                  ? QRectF()
                  : QRectF(reach.left() + (inked.left() - 1 - m_grid.phase.x()) / m_grid.kx,
                           reach.top() + (inked.top() - 1 - m_grid.phase.y()) / m_grid.ky,
                           (inked.width() + 2) / m_grid.kx, (inked.height() + 2) / m_grid.ky);
    picture.setDevicePixelRatio(m_grid.ratio);
    return QPixmap::fromImage(std::move(picture));
}

void BlitCache::render(const QPainter* painter, const QRectF& reach, const Grid& grid)
{
    m_grid = grid;
    m_hints = painter->renderHints();
    m_opacities = opacities();
    ++m_renders;
    drop();
    if (reach.isEmpty())
        return;
    m_picture = paintPicture(reach);
    m_reach = reach;
}

void BlitCache::draw(QPainter* painter)
{
    if (!cacheable(painter)) {
        ++m_direct;
        drawSource(painter);
        return;
    }
    const QRectF reach = m_picture.isNull() ? pictured(m_item) : m_reach;
    const Grid grid =
        gridOf(painter->worldTransform(), painter->device()->devicePixelRatio(), reach);
    // a frame at full size on whole device pixels, where an item comes to
    // rest, shows exactly what a direct paint draws; frames between are
    // resampled from the picture
    if (m_picture.isNull() || (!(grid == m_grid) && grid.whole()))
        render(painter, reach, grid);
    if (m_picture.isNull())
        return;
    if (grid == m_grid) {
        // on the picture's own pixels: as a direct paint draws, without resampling
        const QPointF corner = painter->worldTransform().map(reach.topLeft()) * grid.ratio;
        const QPointF at(std::round(corner.x() - grid.phase.x()),
                         std::round(corner.y() - grid.phase.y()));
        painter->save();
        painter->setWorldTransform(QTransform());
        const QPointF place = at / grid.ratio;
        // the picture in pieces on its own pixels: no clip to set for each
        const std::vector<QRect> bands =
            Bands::of(painter, QRectF(place, m_picture.deviceIndependentSize()), 1);
        if (bands.size() < 2) {
            painter->drawPixmap(place, m_picture);
        } else {
            const QPoint origin = at.toPoint();
            for (const QRect& band : bands)
                painter->drawPixmap(QPointF(band.topLeft()) / grid.ratio, m_picture,
                                    QRectF(band.translated(-origin)));
        }
        painter->restore();
        return;
    }
    // a frame of a motion: the picture resampled
    const QPointF topLeft(reach.left() - m_grid.phase.x() / m_grid.kx,
                          reach.top() - m_grid.phase.y() / m_grid.ky);
    const QSizeF size(m_picture.width() / m_grid.kx, m_picture.height() / m_grid.ky);
    // resampled, its smoothed edges make a few spans of each row
    Bands::paint(painter, QRectF(topLeft, size), 3, [&] {
        painter->drawPixmap(QRectF(topLeft, size), m_picture, QRectF(m_picture.rect()));
    });
}
