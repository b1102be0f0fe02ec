#include "media/views/TallLayer.h"

#include "base/Defaults.h"
#include "base/Math.h"
#include "light/Ambience.h"
#include "light/AmbientConductor.h"
#include "media/NowPlaying.h"
#include "media/PageSlot.h"
#include "media/SpectrumBars.h"
#include "media/views/HomeView.h"
#include "media/views/TallScrubber.h"
#include "media/views/TransportRow.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "shelf/Shelf.h"
#include "shelf/views/ShelfGrid.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/Transitions.h"
#include "ui/ViewKit.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

const QString kTwistKey = QStringLiteral("hint.twistToScrub");

QFont hintFont()
{
    return Font::ui(Porcelain::noir() ? 11 : 10, Font::Weight::medium);
}

// A page container of the tall layer.
class Page : public QGraphicsObject
{
public:
    explicit Page(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setFlag(ItemHasNoContents);
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return {0, 0, 520, 328}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}
};

} // namespace

// ---- TallDeck ----

TallDeck::TallDeck(NowPlaying* nowPlaying, double notchH, Ambience* ambience,
                   AmbientConductor* conductor, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_nowPlaying(nowPlaying)
    , m_y(notchH + 8)
{
    setAcceptedMouseButtons(Qt::NoButton);
    m_spectrum = new SpectrumBars(16, QSizeF(136, 44), true, this);
    m_spectrum->setPos(28, m_y + 148);
    if (ambience)
        m_spectrum->setTint(ambience->palette().accent);
    m_slot = new ClickBox(QRectF(0, 0, 136, 136), this);
    m_slot->setPos(28, m_y);
    OpensPlayer::apply(m_slot, nowPlaying);

    const QFont tf = Font::ui(Porcelain::noir() ? 15 : 17, Font::Weight::semibold);
    const QFont af = Font::ui(13, Font::Weight::regular);
    QColor dim = Color::onShell();
    dim.setAlphaF(0.6f);
    double y = m_y + 4;
    m_title = new SwapWords(Swap::Words::title, tf, Color::onShell(), this);
    m_title->setPos(184, y);
    auto* titleBox = new ClickBox(QRectF(0, 0, 117, QFontMetricsF(tf).height()), this);
    titleBox->setPos(184, y);
    OpensPlayer::apply(titleBox, nowPlaying);
    y += QFontMetricsF(tf).height() + 4;
    m_artist = new SwapWords(Swap::Words::artist, af, dim, this);
    m_artist->setPos(184, y);
    auto* artistBox = new ClickBox(QRectF(0, 0, 117, QFontMetricsF(af).height()), this);
    artistBox->setPos(184, y);
    OpensPlayer::apply(artistBox, nowPlaying);
    y += QFontMetricsF(af).height() + 4;
    m_transport = new TransportRow(nowPlaying, {}, this);
    // the row is wider than the column; it keeps to the column's left edge
    m_transport->setPos(184 - 6, y + 6);
    y += 6 + 30 + 6 + 4;
    m_scrubber = new TallScrubber(nowPlaying, 117, true, ambience, conductor, this);
    m_scrubber->setPos(184, y);
    m_hintY = y + m_scrubber->boundingRect().bottom() - 4 + 4;

    auto& defaults = Defaults::standard();
    bool seen = defaults.boolOr(kTwistKey, false);
    const bool before = seen;
    decideHint(m_showHint, seen);
    if (seen != before)
        defaults.set(kTwistKey, seen);

    // The words take the panel's clicks; everything is clipped by the canvas.
    if (nowPlaying)
        connect(nowPlaying, &NowPlaying::changed, this, &TallDeck::refresh);
    refresh();
}

bool TallDeck::decideHint(std::optional<bool>& showHint, bool& twistSeen)
{
    if (!showHint) {
        showHint = !twistSeen;
        twistSeen = true;
    }
    return *showHint;
}

QString TallDeck::shownTitle() const
{
    return m_title->text();
}

void TallDeck::refresh()
{
    if (!m_nowPlaying)
        return;
    const QString key = m_nowPlaying->trackKey();
    m_title->show(HomeView::titleText(m_nowPlaying->title()), key, nullptr);
    m_artist->show(HomeView::artistText(m_nowPlaying->artist()), key, nullptr);
    const bool has = m_nowPlaying->source().has_value();
    m_spectrum->setHidden(!has);
    m_spectrum->setPlaying(m_nowPlaying->isPlaying());
    m_spectrum->setKey(key);
}

void TallDeck::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!showsHint())
        return;
    const bool dark = Porcelain::noir();
    QColor ink = Color::onShell();
    ink.setAlphaF(dark ? 0.5f : 0.45f);
    const QFont font = hintFont();
    const QFontMetricsF fm(font);
    const double s = fm.height() * 0.9;
    Symbols::paint(painter, QStringLiteral("arrow.trianglehead.clockwise.rotate.90"),
                   QRectF(184, m_hintY, s, s), ink);
    painter->setFont(font);
    painter->setPen(ink);
    painter->drawText(QPointF(184 + s + 4, m_hintY + fm.ascent()),
                      QStringLiteral("Twist to scrub"));
}

// ---- TallLayer ----

TallLayer::TallLayer(NotchMotion* motion, NotchState* state, NowPlaying* nowPlaying, Shelf* shelf,
                     Ambience* ambience, AmbientConductor* conductor, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_motion(motion)
    , m_state(state)
    , m_nowPlaying(nowPlaying)
    , m_shelf(shelf)
    , m_ambience(ambience)
    , m_conductor(conductor)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    if (motion)
        connect(motion, &NotchMotion::changed, this, &TallLayer::refresh);
    refresh();
}

double TallLayer::deckOpacity(double tall)
{
    return Math::smoothstep((panelHeight(tall) - 152) / 116);
}

double TallLayer::gridOpacity(double tall)
{
    return Math::smoothstep(tall / 0.15);
}

void TallLayer::refresh()
{
    if (!m_motion || !m_state)
        return;
    const double t = m_motion->tall().x;
    if (!present(t)) {
        if (m_home) {
            // every entry into the tall detent builds a new deck
            for (QGraphicsObject* page : {m_home, m_shelfPage}) {
                page->hide();
                page->deleteLater();
            }
            m_home = m_shelfPage = nullptr;
            m_deck = nullptr;
            m_grid = nullptr;
        }
        return;
    }
    if (!m_home) {
        m_home = new Page(this);
        m_deck = new TallDeck(m_nowPlaying, m_state->notchSize().height(), m_ambience, m_conductor,
                              m_home);
        m_shelfPage = new Page(this);
        m_grid = new ShelfGrid(m_shelf, m_state, m_shelfPage);
    }
    const bool rm = MT::reduceMotion();
    const double page = m_motion->page().x;
    PageSlot::apply(m_home, m_home->boundingRect(), PageSlot::look(page, 0, rm));
    PageSlot::apply(m_shelfPage, m_shelfPage->boundingRect(), PageSlot::look(page, 1, rm));
    m_deck->setPos(0, deckOffset(t));
    m_deck->setOpacity(deckOpacity(t));
    HitGate::set(m_deck, deckHits(t));
    m_grid->setOpacity(gridOpacity(t));
    HitGate::set(m_grid, gridHits(t));
}
