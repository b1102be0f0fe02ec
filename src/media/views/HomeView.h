#pragma once

#include "media/NowPlaying.h"
#include "ui/Control.h"
#include "ui/Transitions.h"

#include <QDateTime>
#include <QGraphicsObject>
#include <QImage>
#include <QPointer>
#include <QTimeZone>

#include <functional>
#include <memory>

class Ambience;
class AmbientConductor;
class ClickBox;
class NotchMotion;
class RevealItem;
class SpectrumBars;
class SwapWords;
class TallFadeItem;
class TallScrubber;
class TransportRow;

// Makes a box a button that opens the player application.
namespace OpensPlayer {
QString help(std::optional<NowPlaying::Source> source);
void apply(ClickBox* box, NowPlaying* nowPlaying);
} // namespace OpensPlayer

// A cover image filling its square, or a gradient with a note while there is none.
class Artwork : public QGraphicsObject
{
    Q_OBJECT
public:
    Artwork(const QImage& image, double size, double radius, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, m_size, m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    void setImage(const QImage& image);
    void setRadius(double radius);
    bool showsFallback() const { return m_image.isNull(); }

private:
    QImage m_image;
    QImage m_leaving; // cross-fading out
    double m_dissolve = 1;
    double m_size;
    double m_radius;
};

namespace ClockView {
// hour × 60 + minute of the date in the zone.
int minuteStamp(const QDateTime& date, const QTimeZone& zone);
} // namespace ClockView

// The title and artist follow the skip swipe a little, the title more, so
// that the words lean with the cover they belong to.
namespace SkipTitle {
// Points of sideways offset for a swipe of `swipeX` points; none under reduced motion.
double offset(double swipeX, double share, bool reduceMotion);
inline constexpr double titleShare = 0.35;
inline constexpr double artistShare = 0.22;
} // namespace SkipTitle

// The music card of the open notch: the artwork's slot, a column of title,
// artist with a small spectrum and the scrubber, and the transport row.
// Laid out in the page's rectangle (origin at the page's top-left).
class HomeView : public QGraphicsObject
{
    Q_OBJECT
public:
    HomeView(NowPlaying* nowPlaying, NotchMotion* motion, Ambience* ambience,
             AmbientConductor* conductor, const QSizeF& page, QGraphicsItem* parent = nullptr);

    static constexpr double tallOut = 116.0 / 176.0;
    static constexpr double artSide = 80; // the artwork's slot, pt
    static constexpr double spacing = 14; // between slot, column and transport row, pt
    // The content-clock delays of the title row and of the two rows under it.
    static constexpr double titleReveal = 0.14;
    static constexpr double rowsReveal = 0.2;
    // The small spectrum hides while the content sleeps and just before the
    // column has faded out.
    static bool spectrumHidden(bool contentAsleep, double tall)
    {
        return contentAsleep || tall >= tallOut - 0.001;
    }
    static QString titleText(const QString& title);
    static QString artistText(const QString& artist);
    static double moodDirection(NowPlaying::Intent intent);
    static double scrubberWidth(double columnWidth) { return std::max(columnWidth, 60.0); }

    QRectF boundingRect() const override { return {QPointF(0, 0), m_page}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    QString shownTitle() const;
    QString shownArtist() const;
    ClickBox* artSlot() const { return m_artSlot; }
    TallScrubber* scrubber() const { return m_scrubber; }
    SpectrumBars* spectrum() const { return m_spectrum; }
    TransportRow* transport() const { return m_transport; }
    const SwapMood& mood() const { return *m_mood; }

private:
    void placeRows();
    void refresh();
    void refreshSpectrum();

    QPointer<NowPlaying> m_nowPlaying;
    QPointer<NotchMotion> m_motion;
    QPointer<Ambience> m_ambience;
    QSizeF m_page;
    std::shared_ptr<SwapMood> m_mood = std::make_shared<SwapMood>(SwapMood{0, true});
    ClickBox* m_artSlot = nullptr;
    QGraphicsObject* m_halo = nullptr; // noir look only
    bool m_haloWanted = false;
    TallFadeItem* m_columnFade = nullptr;
    RevealItem* m_titleRow = nullptr;
    RevealItem* m_artistRow = nullptr;
    RevealItem* m_scrubRow = nullptr;
    SwapWords* m_title = nullptr;
    SwapWords* m_artist = nullptr;
    ClickBox* m_titleBox = nullptr;
    ClickBox* m_artistBox = nullptr;
    SpectrumBars* m_spectrum = nullptr;
    TallScrubber* m_scrubber = nullptr;
    TallFadeItem* m_transportFade = nullptr;
    TransportRow* m_transport = nullptr;
};
