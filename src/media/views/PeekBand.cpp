#include "media/views/PeekBand.h"

#include "media/NowPlaying.h"
#include "notch/MotionItems.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "pills/PillModel.h"
#include "ui/Porcelain.h"
#include "ui/ViewKit.h"

#include <QGraphicsOpacityEffect>
#include <QLinearGradient>

#include <algorithm>

namespace {

// A plain container that clips its children to its rectangle.
class Column : public QGraphicsObject
{
public:
    explicit Column(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setFlag(ItemClipsChildrenToShape);
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return m_rect; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
    void setRect(const QRectF& r)
    {
        if (r == m_rect)
            return;
        prepareGeometryChange();
        m_rect = r;
    }

private:
    QRectF m_rect;
};

} // namespace

PeekBand::PeekBand(NotchMotion* motion, NotchState* state, NowPlaying* nowPlaying, PillModel* band,
                   QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
    , m_nowPlaying(nowPlaying)
    , m_band(band)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    m_column = new Column(this);
    m_fade = new QGraphicsOpacityEffect;
    m_fade->setOpacity(1); // the effect only carries the mask
    m_column->setGraphicsEffect(m_fade);

    m_titleRow = new RevealItem(motion, Reveal(0.1, Reveal::Axis::pk), {}, m_column);
    m_artistRow = new RevealItem(motion, Reveal(0.16, Reveal::Axis::pk), {}, m_column);
    // no font while nothing plays: the band then shows no words
    m_title = new SwapWords(
        Swap::Words::title, [] { return Font::ui(13, Font::Weight::semibold); }, Color::onShell(),
        m_titleRow);
    QColor dim = Color::onShell();
    dim.setAlphaF(0.6f);
    m_artist = new SwapWords(
        Swap::Words::artist, [] { return Font::ui(11, Font::Weight::regular); }, dim, m_artistRow);

    connect(motion, &NotchMotion::changed, this, &PeekBand::refresh);
    connect(state, &NotchState::notchSizeChanged, this, &PeekBand::refresh);
    connect(nowPlaying, &NowPlaying::changed, this, &PeekBand::refreshWords);
    connect(nowPlaying, &NowPlaying::sourceChanged, this, &PeekBand::refresh);
    if (band)
        connect(band, &PillModel::lastChanged, this, &PeekBand::refresh);
    refreshWords();
    refresh();
}

PeekBand::Layout PeekBand::layout(const QSizeF& notch, double wings, double pkText)
{
    const double w = notch.width();
    const double h = notch.height();
    const double withWings = w + 12 + 2 * (h + 14) * std::clamp(wings, 0.0, 1.0);
    Layout l;
    l.width = std::min(std::max({withWings, 146.0, pkText + 86}), 380.0);
    l.left = 320 - l.width / 2 + 18;
    l.right = 320 + l.width / 2 - 18;
    l.art = QRectF(l.left, h + 8, 40, 40);
    const double x0 = l.left + 50;
    const double tw = std::max(0.0, l.right - x0);
    l.text = QRectF((x0 + l.right) / 2 - tw / 2, h, tw, 56);
    return l;
}

bool PeekBand::textShown() const
{
    return m_column->isVisible();
}

void PeekBand::refreshWords()
{
    if (!m_nowPlaying)
        return;
    const QString key = m_nowPlaying->trackKey();
    m_title->show(m_nowPlaying->title(), key, nullptr);
    m_artist->show(m_nowPlaying->artist(), key, nullptr);
    refresh();
}

void PeekBand::refresh()
{
    if (!m_motion || !m_state || !m_nowPlaying)
        return;
    const bool show = showsText(m_nowPlaying->source().has_value(), m_band && m_band->hasLast());
    m_column->setVisible(show);
    if (!show)
        return;
    const Layout l = layout(m_state->notchSize(), m_motion->a().x, m_motion->pkText().x);
    if (l == m_layout && m_column->boundingRect() == l.text)
        return;
    m_layout = l;
    static_cast<Column*>(m_column)->setRect(l.text);
    // opaque to 84 % of the width, then fading out: long titles fade, never wrap
    QLinearGradient mask(l.text.left(), 0, l.text.right(), 0);
    mask.setColorAt(0, Qt::black);
    mask.setColorAt(0.84, Qt::black);
    mask.setColorAt(1, Qt::transparent);
    m_fade->setOpacityMask(mask);
    const double th = m_title->lineHeight();
    const double ah = m_artist->lineHeight();
    const double top = l.text.top() + (l.text.height() - (th + 1 + ah)) / 2;
    m_titleRow->setRect(QRectF(0, 0, l.text.width(), th));
    m_titleRow->setPos(l.text.left(), top);
    m_artistRow->setRect(QRectF(0, 0, l.text.width(), ah));
    m_artistRow->setPos(l.text.left(), top + th + 1);
    m_titleRow->refresh();
    m_artistRow->refresh();
}
