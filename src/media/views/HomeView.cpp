#include "media/views/HomeView.h"

#include "light/Ambience.h"
#include "media/SpectrumBars.h"
#include "media/views/TallScrubber.h"
#include "media/views/TransportRow.h"
#include "notch/MotionItems.h"
#include "notch/NotchMotion.h"
#include "ui/Porcelain.h"
#include "ui/Symbols.h"
#include "ui/TokenAnimation.h"
#include "ui/ViewKit.h"

#include <QGraphicsSceneMouseEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

// ---- OpensPlayer ----

QString OpensPlayer::help(std::optional<NowPlaying::Source> source)
{
    if (source == NowPlaying::Source::spotify)
        return QStringLiteral("Open Spotify");
    return source == NowPlaying::Source::music ? QStringLiteral("Open the music player")
                                               : QStringLiteral("Open a music player");
}

void OpensPlayer::apply(ClickBox* box, NowPlaying* nowPlaying)
{
    QPointer<NowPlaying> np = nowPlaying;
    box->onClick = [np] {
        if (np)
            np->openPlayer();
    };
    const auto tip = [box, np] { box->setToolTip(help(np ? np->source() : std::nullopt)); };
    tip();
    if (nowPlaying)
        QObject::connect(nowPlaying, &NowPlaying::sourceChanged, box, tip);
}

// ---- Artwork ----

Artwork::Artwork(const QImage& image, double size, double radius, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_image(image)
    , m_size(size)
    , m_radius(radius)
{
    setAcceptedMouseButtons(Qt::NoButton);
}

void Artwork::setImage(const QImage& image)
{
    const bool had = !m_image.isNull();
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_leaving = m_image;
    m_image = image;
    if (had == !image.isNull()) {
        update();
        return;
    }
    m_dissolve = 0;
    auto* anim = new TokenAnimation(MT::anim(MT::dissolve), 0, this);
    connect(anim, &TokenAnimation::valueChanged, this, [this](double v) {
        m_dissolve = std::clamp(v, 0.0, 1.0);
        update();
    });
    anim->start(QAbstractAnimation::DeleteWhenStopped);
}

void Artwork::setRadius(double radius)
{
    if (m_radius == radius)
        return;
    m_radius = radius;
    update();
}

void Artwork::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF r(0, 0, m_size, m_size);
    QPainterPath clip;
    clip.addRoundedRect(r, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(clip);
    const auto face = [&](const QImage& image, double opacity) {
        painter->setOpacity(opacity);
        if (!image.isNull()) {
            // fill the square, cropped to keep the aspect
            const QSizeF s = QSizeF(image.size()).scaled(r.size(), Qt::KeepAspectRatioByExpanding);
            painter->drawImage(QRectF(r.center().x() - s.width() / 2,
                                      r.center().y() - s.height() / 2, s.width(), s.height()),
                               image);
            return;
        }
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setColorAt(0, QColor::fromRgbF(0.69f, 0.32f, 0.87f, 0.6f));
        g.setColorAt(1, QColor::fromRgbF(0.0f, 0.48f, 1.0f, 0.5f));
        painter->fillRect(r, g);
        const double s = 0.38 * m_size * 1.2;
        Symbols::paint(painter, QStringLiteral("music.note"),
                       QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s), Qt::white);
    };
    if (m_dissolve < 1)
        face(m_leaving, 1 - m_dissolve);
    face(m_image, m_dissolve);
}

// ---- ClockView ----

int ClockView::minuteStamp(const QDateTime& date, const QTimeZone& zone)
{
    const QTime t = date.toTimeZone(zone).time();
    if (!t.isValid())
        return 0;
    return t.hour() * 60 + t.minute();
}

// ---- HomeView ----

namespace {

constexpr double kSpacing = HomeView::spacing;
constexpr double kArt = HomeView::artSide;
// The words' column: right of the artwork, left of the transport.
constexpr double kColumnX = kArt + kSpacing;
double columnWidth(const QSizeF& page)
{
    return page.width() - kColumnX - kSpacing - TransportRow::width;
}

// The accent's halo behind the artwork while music plays in the noir look.
class Halo : public QGraphicsObject
{
public:
    explicit Halo(QGraphicsItem* parent)
        : QGraphicsObject(parent)
    {
        setAcceptedMouseButtons(Qt::NoButton);
    }
    QRectF boundingRect() const override { return {-120, -85, 240, 170}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        QRadialGradient g(QPointF(0, 0), 110);
        QColor c = accent;
        c.setAlphaF(0.2f);
        g.setColorAt(0, c);
        c.setAlphaF(0);
        g.setColorAt(1, c);
        painter->fillRect(boundingRect(), g);
    }
    QColor accent = Qt::white;
};

QFont titleFont()
{
    return Font::ui(Porcelain::noir() ? 15 : 19, Font::Weight::semibold);
}

QFont artistFont()
{
    return Font::ui(13, Font::Weight::regular);
}

} // namespace

HomeView::HomeView(NowPlaying* nowPlaying, NotchMotion* motion, Ambience* ambience,
                   AmbientConductor* conductor, const QSizeF& page, QGraphicsItem* parent)
    : QGraphicsObject(parent)
    , m_nowPlaying(nowPlaying)
    , m_motion(motion)
    , m_ambience(ambience)
    , m_page(page)
{
    setFlag(ItemHasNoContents);
    setAcceptedMouseButtons(Qt::NoButton);
    const double W = page.width();
    const double H = page.height();

    if (Porcelain::noir())
        m_halo = new Halo(this);
    m_artSlot = new ClickBox(QRectF(0, 0, kArt, kArt), this);
    m_artSlot->setPos(0, (H - kArt) / 2);
    OpensPlayer::apply(m_artSlot, nowPlaying);
    if (m_halo) {
        m_halo->setPos(kArt / 2, H / 2);
        m_halo->setOpacity(0);
    }

    const double colW = columnWidth(page);
    m_columnFade = new TallFadeItem(motion, TallFade{0, tallOut, true}, this);
    Reveal reveal(titleReveal, Reveal::Axis::c);
    reveal.column = 1;
    reveal.anchor = {1, 0};
    m_titleRow = new RevealItem(motion, reveal, {}, m_columnFade);
    reveal.delay = rowsReveal;
    m_artistRow = new RevealItem(motion, reveal, {}, m_columnFade);
    m_scrubRow = new RevealItem(motion, reveal, {}, m_columnFade);

    m_titleBox = new ClickBox({}, m_titleRow);
    OpensPlayer::apply(m_titleBox, nowPlaying);
    m_artistBox = new ClickBox({}, m_artistRow);
    OpensPlayer::apply(m_artistBox, nowPlaying);
    m_spectrum = new SpectrumBars(6, QSizeF(18, 14), false, m_artistRow);

    m_scrubber =
        new TallScrubber(nowPlaying, scrubberWidth(colW), true, ambience, conductor, m_scrubRow);
    m_scrubber->setPos(0, 9);

    m_transportFade = new TallFadeItem(motion, TallFade{0, tallOut, true}, this);
    m_transport = new TransportRow(
        nowPlaying, {.glow = true, .cascade = true, .whitePlay = true, .motion = motion},
        m_transportFade);
    m_transport->setPos(W - TransportRow::width, (H - 30) / 2);

    // Reveals measure themselves in the panel: refresh once placed.
    connect(nowPlaying, &NowPlaying::changed, this, &HomeView::refresh);
    if (motion) {
        connect(motion, &NotchMotion::changed, this, &HomeView::refreshSpectrum);
        connect(motion, &NotchMotion::contentAsleepChanged, this, &HomeView::refreshSpectrum);
    }
    if (ambience)
        connect(ambience, &Ambience::paletteChanged, this, &HomeView::refreshSpectrum);
    refresh();
    // the words and the rows' heights are the fonts': made once the card can
    // be seen, so that a hidden card loads no font
    FirstShow::when(this, [this] { placeRows(); });
}

void HomeView::placeRows()
{
    QColor dim = Color::onShell();
    dim.setAlphaF(0.6f);
    m_title = new SwapWords(Swap::Words::title, titleFont(), Color::onShell(), m_titleRow);
    m_title->stackBefore(m_titleBox);
    m_artist = new SwapWords(Swap::Words::artist, artistFont(), dim, m_artistRow);
    m_artist->stackBefore(m_artistBox);

    const double H = m_page.height();
    const double colW = columnWidth(m_page);
    const double th = m_title->lineHeight();
    const double ah = std::max(m_artist->lineHeight(), 14.0);
    const double sh = 9 + 6 + 3 + QFontMetricsF(Font::ui(11, Font::Weight::medium)).height();
    const double colH = th + 3 + ah + 3 + sh;
    const double top = (H - colH) / 2;

    m_titleRow->setRect(QRectF(0, 0, colW, th));
    m_titleRow->setPos(kColumnX, top);
    m_artistRow->setRect(QRectF(0, 0, colW, ah));
    m_artistRow->setPos(kColumnX, top + th + 3);
    m_scrubRow->setRect(QRectF(0, 0, colW, sh));
    m_scrubRow->setPos(kColumnX, top + th + 3 + ah + 3);
    m_titleBox->setRect(QRectF(0, 0, colW, th));
    m_artist->setPos(0, (ah - m_artist->lineHeight()) / 2);
    m_artistBox->setRect(QRectF(0, 0, colW - 26, ah));
    m_spectrum->setPos(colW - 18, (ah - 14) / 2);
    refresh();
}

QString HomeView::titleText(const QString& title)
{
    return title.isEmpty() ? QStringLiteral("Nothing playing") : title;
}

QString HomeView::artistText(const QString& artist)
{
    return artist.isEmpty() ? QStringLiteral("Open a music player") : artist;
}

double HomeView::moodDirection(NowPlaying::Intent intent)
{
    switch (intent) {
    case NowPlaying::Intent::next:
        return 1;
    case NowPlaying::Intent::previous:
        return -1;
    case NowPlaying::Intent::auto_:
        return 0;
    }
    return 0;
}

QString HomeView::shownTitle() const
{
    return m_title ? m_title->text() : QString();
}

QString HomeView::shownArtist() const
{
    return m_artist ? m_artist->text() : QString();
}

void HomeView::refresh()
{
    if (!m_nowPlaying)
        return;
    m_mood->d = moodDirection(m_nowPlaying->lastIntent());
    m_mood->collapsed = false;
    if (m_title) {
        const QString key = m_nowPlaying->trackKey();
        m_title->show(titleText(m_nowPlaying->title()), key, m_mood);
        m_artist->show(artistText(m_nowPlaying->artist()), key, m_mood);
    }
    refreshSpectrum();
}

double SkipTitle::offset(double swipeX, double share, bool reduceMotion)
{
    if (reduceMotion)
        return 0;
    return std::clamp(swipeX * share, -24.0, 24.0);
}

void HomeView::refreshSpectrum()
{
    if (!m_nowPlaying)
        return;
    const double swipe = m_motion ? m_motion->swipeX().x : 0;
    const bool rm = MT::reduceMotion();
    if (m_title) {
        m_title->setTransform(
            QTransform::fromTranslate(SkipTitle::offset(swipe, SkipTitle::titleShare, rm), 0));
        m_artist->setTransform(
            QTransform::fromTranslate(SkipTitle::offset(swipe, SkipTitle::artistShare, rm), 0));
    }
    if (m_halo) {
        auto* halo = static_cast<Halo*>(m_halo);
        const QColor accent = m_ambience ? m_ambience->palette().accent : QColor(Qt::white);
        if (halo->accent != accent) {
            halo->accent = accent;
            halo->update();
        }
        const bool want = m_nowPlaying->isPlaying();
        if (want != m_haloWanted) {
            m_haloWanted = want;
            const double from = halo->opacity();
            auto* anim = new TokenAnimation(MT::anim(MT::cardIn), 0, halo);
            connect(anim, &TokenAnimation::valueChanged, halo, [halo, from, want](double v) {
                halo->setOpacity(from + ((want ? 1.0 : 0.0) - from) * std::clamp(v, 0.0, 1.0));
            });
            anim->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    const bool has = m_nowPlaying->source().has_value();
    m_spectrum->setVisible(has);
    if (!has) {
        m_spectrum->setHidden(true);
        return;
    }
    const bool asleep = m_motion && m_motion->contentAsleep();
    m_spectrum->setHidden(spectrumHidden(asleep, m_motion ? m_motion->tall().x : 0));
    m_spectrum->setPlaying(m_nowPlaying->isPlaying());
    m_spectrum->setKey(m_nowPlaying->trackKey());
    if (m_ambience)
        m_spectrum->setTint(m_ambience->palette().accent);
}
