#pragma once

#include "media/PageSlot.h"
#include "notch/ShellGeometry.h"

#include <QGraphicsObject>
#include <QPointer>
#include <QRectF>

#include <memory>

class Artwork;
class NotchMotion;
class NotchState;
class NowPlaying;
class PillModel;
struct SwapMood;

namespace HeroPath {
struct Slot
{
    QRectF rect;
    double radius = 0;
    bool operator==(const Slot&) const = default;
};
// The cover's resting slot under the open notch, blended toward the tall
// deck's larger slot by the tall progress.
Slot home(double notch, double offsetX, double tall);
// The home slot as the page turn shows it: moved and scaled with the home
// page, whose rectangle in the panel is `page`, as the page slot's look says.
Slot paged(const Slot& home, const QRectF& page, const PageSlot::Look& look);
// The cover in the left music wing of the closed notch.
Slot wing(const ShellGeometry& g, const QSizeF& notch);
// The cover in the peek band.
Slot peek(const QSizeF& notch, double wings, double pkText);
// The linear blend of two slots (t 0 gives a, 1 gives b).
Slot lerp(const Slot& a, const Slot& b, double t);
// The cover in flight at progress pa (up to 1.08 for the overshoot): size and
// radius blended, the centre on a curve that moves sideways first and drops last.
Slot flight(const Slot& from, const Slot& to, double pa);
// The blur radius (points) of the flying cover: on the flight between the
// closed notch and the card by pa, or (`wing`) in the closed notch by how far
// the wing is out.
double haze(bool wing, double pa, double collapsedVis);
// How far the closed cover has grown from a speck toward its wing slot at a
// wing out-ness.
double collapsedBlend(double wingOut);
} // namespace HeroPath

// The one album-artwork view: it rests in the left wing of the closed notch,
// in the peek band, and in the slots of the open player and the tall deck,
// travelling between them with the motion engine. A new track swaps the
// cover with the hero swap. Takes no hits: the slots take the clicks. While a
// pill holds the band it stays out of the band's artwork slot, and open it
// shows only as much as the card it belongs to.
class HeroArtwork : public QGraphicsObject
{
    Q_OBJECT
public:
    HeroArtwork(NotchMotion* motion, NotchState* state, NowPlaying* nowPlaying,
                PillModel* band = nullptr, QGraphicsItem* parent = nullptr);

    // The view of the card the open cover belongs to (the Music card); while
    // it is hidden or faded, so is the open cover. None: always its card's.
    void setCard(QGraphicsObject* card);

    // Draws nothing itself: its children do.
    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    const HeroPath::Slot& slot() const { return m_slot; }
    bool shown() const;

private:
    void refresh();
    void swapTrack();
    void place(Artwork* art);
    double cardShown() const;

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QPointer<NowPlaying> m_nowPlaying;
    QPointer<PillModel> m_band;
    QPointer<QGraphicsObject> m_card;
    std::shared_ptr<SwapMood> m_mood;
    HeroPath::Slot m_slot;
    QString m_key;
    Artwork* m_art = nullptr;
};
