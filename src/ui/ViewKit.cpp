#include "ui/ViewKit.h"

#include "ui/BlitCache.h"
#include "ui/GlyphLine.h"
#include "ui/TextLines.h"
#include "ui/TokenAnimation.h"

#include <QFontMetricsF>
#include <QGraphicsEffect>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace {

constexpr int kGateKey = 0x4854; // item data key of the hit gate

} // namespace

// ---- HitGate ----

void HitGate::set(QGraphicsItem* item, bool open)
{
    // most frames set the gate as it stands
    if (const QVariant v = item->data(kGateKey); v.isValid() && v.toBool() == open)
        return;
    item->setData(kGateKey, open);
}

bool HitGate::open(const QGraphicsItem* item)
{
    for (const QGraphicsItem* i = item; i; i = i->parentItem()) {
        const QVariant v = i->data(kGateKey);
        if (v.isValid() && !v.toBool())
            return false;
    }
    return true;
}

// ---- Painted ----

namespace {

// What reach() and inked() share: with `device`, a picture that will be
// blitted stands for the item and all it carries.
QRectF painted(const QGraphicsItem* item, const Painted::Device* device)
{
    // the scene skips a hidden item, and a clear one with what it carries
    if (!item->isVisible() ||
        (item->opacity() <= 0 &&
         !(item->flags() & QGraphicsItem::ItemDoesntPropagateOpacityToChildren)))
        return {};
    if (device)
        if (const BlitCache* cache = BlitCache::of(item))
            if (const std::optional<QRectF> ink =
                    cache->inked(item->deviceTransform(device->view), device->ratio))
                return *ink;
    QRectF r;
    if (!(item->flags() & QGraphicsItem::ItemHasNoContents))
        r = item->boundingRect();
    // a const list: iterating the returned copy as it is would detach it
    const QList<QGraphicsItem*> children = item->childItems();
    for (const QGraphicsItem* child : children)
        if (const QRectF c = painted(child, device); !c.isNull())
            r |= child->mapRectToParent(c);
    if (item->flags() & QGraphicsItem::ItemClipsChildrenToShape)
        r &= item->boundingRect();
    if (const QGraphicsEffect* effect = item->graphicsEffect(); effect && effect->isEnabled())
        if (!r.isNull())
            r = effect->boundingRectFor(r);
    return r;
}

} // namespace

QRectF Painted::reach(const QGraphicsItem* item)
{
    return painted(item, nullptr);
}

QRectF Painted::inked(const QGraphicsItem* item, const Device& device)
{
    return painted(item, &device);
}

void Painted::changed(const QGraphicsItem* item, const QList<QRectF>& rects)
{
    QGraphicsScene* scene = item->scene();
    if (!scene || rects.isEmpty())
        return;
    const QTransform toScene = item->sceneTransform();
    const QList<QGraphicsView*> views = scene->views();
    for (QGraphicsView* view : views) {
        // whole viewport pixels, with the view's room for smoothed edges
        const QTransform toView = toScene * view->viewportTransform();
        QVarLengthArray<QRect, 32> pixels;
        pixels.reserve(rects.size());
        for (const QRectF& r : rects)
            pixels.append(toView.mapRect(r).toAlignedRect().adjusted(-2, -2, 2, 2));
        view->viewport()->update(cover(pixels));
    }
}

QRegion Painted::cover(std::span<const QRect> rects)
{
    // the rows where a rectangle begins or ends cut the cover into bands;
    // a frame's few rectangles fit on the stack
    struct Box
    {
        int top, end, left, right; // rows [top, end), columns [left, right)
    };
    QVarLengthArray<Box, 32> boxes;
    QVarLengthArray<int, 64> ys;
    for (const QRect& r : rects)
        if (!r.isEmpty()) {
            boxes.append({r.top(), r.bottom() + 1, r.left(), r.right() + 1});
            ys << r.top() << r.bottom() + 1;
        }
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    QVarLengthArray<QRect, 64> out; // banded: sorted by row, then column, none touching in a band
    qsizetype band = 0;             // where the last band begins in out
    // a band's spans, at most one a box: sized once, not once a band
    QVarLengthArray<std::pair<int, int>, 32> spans(boxes.size());
    for (qsizetype i = 0; i + 1 < ys.size(); ++i) {
        const int y0 = ys[i];
        const int y1 = ys[i + 1];
        qsizetype found = 0;
        for (const Box& b : boxes)
            if (b.top <= y0 && b.end >= y1)
                spans[found++] = {b.left, b.right};
        if (found == 0)
            continue;
        std::sort(spans.begin(), spans.begin() + found);
        qsizetype n = 0; // the spans merged, in place
        for (qsizetype k = 0; k < found; ++k) {
            const auto [l, r] = spans[k];
            if (n > 0 && l <= spans[n - 1].second)
                spans[n - 1].second = std::max(spans[n - 1].second, r);
            else
                spans[n++] = {l, r};
        }
        // a band like the one right above it only makes that one taller
        const auto like = [&] {
            if (band >= out.size() || out[band].bottom() + 1 != y0 || out.size() - band != n)
                return false;
            for (qsizetype k = 0; k < n; ++k)
                if (spans[k].first != out[band + k].left() ||
                    spans[k].second != out[band + k].right() + 1)
                    return false;
            return true;
        };
        if (like()) {
            for (qsizetype k = band; k < out.size(); ++k)
                out[k].setBottom(y1 - 1);
            continue;
        }
        band = out.size();
        for (qsizetype k = 0; k < n; ++k)
            out.append(QRect(spans[k].first, y0, spans[k].second - spans[k].first, y1 - y0));
    }
    QRegion region;
    region.setRects(out.constData(), int(out.size()));
    return region;
}

// ---- TextLine ----

TextLine::TextLine(const QString& text, const QFont& font, const QColor& color,
                   QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_text(text)
    , m_font(font)
    , m_color(color)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

TextLine::~TextLine() = default;

const GlyphLine& TextLine::laid() const
{
    if (!m_laid)
        m_laid = std::make_unique<GlyphLine>(m_text, m_font);
    return *m_laid;
}

QRectF TextLine::lineRect() const
{
    // an empty line draws nothing: no font to load for it; a line's slices
    // are laid out only once its words rise
    if (!m_line) {
        const QFontMetricsF fm(m_font);
        m_line =
            m_text.isEmpty() ? QRectF() : QRectF(0, 0, fm.horizontalAdvance(m_text), fm.height());
    }
    return *m_line;
}

QRectF TextLine::boundingRect() const
{
    // the rise draws below and beside the line
    return lineRect().adjusted(-4, -4, 4, 12);
}

void TextLine::setGlyphs(double progress)
{
    if (m_glyphs == progress)
        return;
    m_glyphs = progress;
    update();
}

void TextLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_text.isEmpty())
        return;
    painter->setFont(m_font);
    painter->setPen(m_color);
    const double ascent = QFontMetricsF(m_font).ascent();
    if (m_glyphs >= 1) {
        TextLines::draw(painter, QPointF(0, ascent), m_text);
        return;
    }
    const std::vector<GlyphLine::Slice>& glyphs = laid().slices();
    const int n = int(glyphs.size());
    const double base = painter->opacity();
    for (int i = 0; i < n; ++i) {
        const auto slice = GlyphRise::slice(m_glyphs, i, n);
        if (!slice)
            continue;
        // the per-slice blur is left out: at 3 pt it reads as the fade
        painter->setOpacity(base * slice->opacity);
        TextLines::draw(painter, QPointF(glyphs[i].x, ascent + slice->dy), glyphs[i].text);
    }
    painter->setOpacity(base);
}

// ---- FirstShow ----

namespace FirstShow {
namespace {

// owned by the item that waits: gone with it
class Waiting : public QObject
{
public:
    Waiting(QObject* item, std::function<void()> work)
        : QObject(item)
        , work(std::move(work))
    {}
    std::function<void()> work;
};

std::vector<QPointer<Waiting>>& waiting()
{
    static std::vector<QPointer<Waiting>> list;
    return list;
}

} // namespace

void when(QGraphicsObject* item, std::function<void()> work)
{
    if (item->isVisible() && item->effectiveOpacity() > 0) {
        work();
        return;
    }
    waiting().push_back(new Waiting(item, std::move(work)));
}

void shown(const QGraphicsItem* layer)
{
    std::vector<QPointer<Waiting>> due;
    std::erase_if(waiting(), [&](const QPointer<Waiting>& w) {
        if (!w)
            return true;
        const auto* item = static_cast<QGraphicsObject*>(w->parent());
        if (item != layer && !layer->isAncestorOf(item))
            return false;
        due.push_back(w);
        return true;
    });
    // the work may build items that wait in turn
    for (const QPointer<Waiting>& w : due) {
        if (!w)
            continue;
        const std::function<void()> work = std::move(w->work);
        delete w;
        work();
    }
}

} // namespace FirstShow

// ---- SwapWords ----

SwapWords::SwapWords(Swap::Words kind, const QFont& font, const QColor& color,
                     QGraphicsItem* parent)
    : SwapWords(kind, std::function<QFont()>([font] { return font; }), color, parent)
{}

SwapWords::SwapWords(Swap::Words kind, std::function<QFont()> font, const QColor& color,
                     QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_kind(kind)
    , m_makeFont(std::move(font))
    , m_color(color)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
}

const QFont& SwapWords::font() const
{
    if (!m_font)
        m_font = m_makeFont();
    return *m_font;
}

TextLine* SwapWords::line(const QString& text)
{
    // an empty line is never measured nor drawn
    return new TextLine(text, text.isEmpty() ? QFont() : font(), m_color, this);
}

QRectF SwapWords::boundingRect() const
{
    return {0, 0, naturalWidth(), lineHeight()};
}

double SwapWords::lineHeight() const
{
    return QFontMetricsF(font()).height();
}

double SwapWords::naturalWidth() const
{
    return m_line ? m_line->lineRect().width() : 0;
}

QString SwapWords::text() const
{
    return m_line ? m_line->text() : QString();
}

void SwapWords::show(const QString& text, const QString& key, std::shared_ptr<SwapMood> mood)
{
    if (m_shown && key == m_key && m_line && m_line->text() == text)
        return;
    const bool swap = m_shown && key != m_key;
    m_shown = true;
    m_key = key;
    prepareGeometryChange();
    if (!swap) {
        // the same track: the words change in place
        if (m_line) {
            m_line->hide();
            m_line->deleteLater();
        }
        m_line = line(text);
        return;
    }
    const bool rm = MT::reduceMotion();
    const SwapMood now = mood ? *mood : SwapMood{};
    if (m_line)
        leave(m_line, mood ? &now : nullptr);
    m_line = line(text);
    m_line->setZValue(1);
    auto* line = m_line;
    const Swap::Transition t = Swap::words(m_kind, mood ? &now : nullptr, rm);
    const double d = now.d;
    const Swap::Words kind = m_kind;
    const auto apply = [line, kind, d, rm](double q) {
        const Swap::WordLook look = Swap::wordsIn(kind, d, q, rm);
        line->setGlyphs(look.glyphs);
        look.effect.applyTo(line, line->lineRect());
    };
    apply(0);
    auto* anim = new TokenAnimation(t.in.anim, t.in.delay, line);
    connect(anim, &TokenAnimation::valueChanged, line, apply);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void SwapWords::leave(TextLine* line, const SwapMood* mood)
{
    line->setZValue(-1);
    const bool rm = MT::reduceMotion();
    const Swap::Transition t = Swap::words(m_kind, mood, rm);
    const std::optional<SwapMood> kept = mood ? std::optional<SwapMood>(*mood) : std::nullopt;
    const Swap::Words kind = m_kind;
    auto* anim = new TokenAnimation(t.out.anim, t.out.delay, line);
    connect(anim, &TokenAnimation::valueChanged, line, [line, kind, kept, rm](double p) {
        Swap::wordsOut(kind, kept ? &*kept : nullptr, p, rm).applyTo(line, line->lineRect());
    });
    connect(anim, &QAbstractAnimation::finished, line, &QObject::deleteLater);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- ClickBox ----

ClickBox::ClickBox(const QRectF& rect, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_rect(rect)
{
    setFlag(ItemHasNoContents); // clear: it is only hit
    setAcceptedMouseButtons(Qt::LeftButton);
}

void ClickBox::setRect(const QRectF& rect)
{
    if (m_rect == rect)
        return;
    prepareGeometryChange();
    m_rect = rect;
}

void ClickBox::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!HitGate::open(this)) {
        event->ignore();
        return;
    }
    event->accept();
}

void ClickBox::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    if (m_rect.contains(event->pos()) && onClick)
        onClick();
}

namespace Fade {
namespace {

TokenAnimation* make(QGraphicsObject* item, const MT::Anim& token, double target)
{
    static const QString name = QStringLiteral("opacityFade");
    for (TokenAnimation* running :
         item->findChildren<TokenAnimation*>(name, Qt::FindDirectChildrenOnly)) {
        running->disconnect(item); // its ending no longer deletes the item
        running->stop();
    }
    const double from = item->opacity();
    auto* anim = new TokenAnimation(token, 0, item);
    anim->setObjectName(name);
    QObject::connect(anim, &TokenAnimation::valueChanged, item, [item, from, target](double v) {
        item->setOpacity(from + (target - from) * v);
    });
    return anim;
}

} // namespace

TokenAnimation* to(QGraphicsObject* item, const MT::Anim& token, double target)
{
    TokenAnimation* anim = make(item, token, target);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
    return anim;
}

void outAndDelete(QGraphicsObject* item, const MT::Anim& token)
{
    TokenAnimation* anim = make(item, token, 0);
    // connected first: a token of no length ends inside start()
    QObject::connect(anim, &QAbstractAnimation::finished, item, &QObject::deleteLater);
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace Fade
