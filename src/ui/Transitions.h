#pragma once

#include "ui/MT.h"

#include <QPointF>
#include <QRectF>

#include <optional>

class QGraphicsItem;

// What a transition does to one element this frame. The effects stack in
// this order: the turn about the vertical axis, the vertical unfold, the
// scale, the offset, the blur, the opacity.
struct Effect
{
    double opacity = 1;
    double blur = 0;          // radius, pt
    double scale = 1;         // about `anchor`
    double scaleY = 1;        // vertical unfold about the element's centre
    QPointF anchor{0.5, 0};   // unit point of the element
    QPointF offset;           // pt
    double turn = 0;          // degrees about the vertical axis
    double turnAnchorX = 0.5; // unit x of that axis
    bool operator==(const Effect&) const = default;

    // The transform of an element whose own rectangle is `rect`.
    QTransform transform(const QRectF& rect) const;
    // Sets opacity, transform and blur on the item (a blur only while it shows).
    void applyTo(QGraphicsItem* item, const QRectF& rect) const;
};

// The staged reveal: an element comes in with one axis of the motion engine.
struct Reveal
{
    enum class Axis { c, a, pk };

    Reveal(double delay, Axis axis)
        : delay(delay)
        , axis(axis)
    {}

    double delay;
    Axis axis;
    bool scaleY = false;
    std::optional<int> column; // 0…3
    QPointF anchor{0.5, 0};
    bool blurs = true;
    bool guards = true;
    std::optional<double> relative; // delay of an enclosing reveal
    std::optional<QRectF> frame;    // the element as last measured, panel coordinates

    struct Inputs
    {
        double value = 0; // the driving axis
        double contentSide = 0;
        std::optional<QRectF> shell; // the outline's rectangle, for the guard
        bool reduceMotion = false;
    };
    Effect effect(const Inputs& in) const;
    // Whether the element has begun to come in: until it has, the guard
    // cannot change the effect, so neither the frame nor the shell is needed.
    bool begun(const Inputs& in) const;

    // How far an element has come in, 0…1, when the driving axis is at
    // `value` and the element starts at `start` (its delay plus any stagger):
    // on the content clock a smoothstep over at most 0.42 of it, on the wings
    // and peek axes a straight ramp over at most 0.45.
    static double progress(Axis axis, double value, double start);

    // A frame as the reveal stores it: each value to the nearest 2 pt.
    static QRectF measured(const QRectF& frame);

private:
    int rank(double contentSide) const;
};

// Fades content with the tall detent; it takes hits only while mostly shown.
struct TallFade
{
    double from = 0;
    double to = 1;
    bool out = false;
    double opacity(double tall) const;
    // half way counts as not yet shown, whatever the rounding of the fade
    bool takesHits(double tall) const { return opacity(tall) > 0.5 + 1e-9; }
};

// The panel's content cannot be clicked before it has nearly come in.
namespace InkContainer {
inline bool takesHits(double c)
{
    return c > 0.85;
}
} // namespace InkContainer

// Shared by the two halves of a swap; the owner sets it just before it
// changes the track it shows.
struct SwapMood
{
    double d = 0;           // skip direction; 0 when the track changed by itself
    bool collapsed = false; // the artwork is shown in a wing
};

namespace Swap {

struct Half
{
    MT::Anim anim;    // after MT::anim
    double delay = 0; // seconds
};
struct Transition
{
    Half in;
    Half out;
};

enum class Words { title, artist };

Transition hero(const SwapMood& mood, bool reduceMotion);
// q: the insertion's progress, 0 before and 1 at identity.
Effect heroIn(const SwapMood& mood, double q, bool reduceMotion);
// p: the removal's progress over its 0.35 s.
Effect heroOut(const SwapMood& mood, double p, bool reduceMotion);

Transition words(Words kind, const SwapMood* mood, bool reduceMotion);
struct WordLook
{
    Effect effect;
    double glyphs = 1; // the glyph rise's progress
};
WordLook wordsIn(Words kind, double d, double q, bool reduceMotion);
Effect wordsOut(Words kind, const SwapMood* mood, double p, bool reduceMotion);

} // namespace Swap

// Draws a line glyph slice by glyph slice, each rising into place.
namespace GlyphRise {
struct Slice
{
    double opacity = 1;
    double dy = 0; // pt down
    double blur = 0;
    bool operator==(const Slice&) const = default;
};
double stagger(int n);
double window(int n);
// None when the slice is not drawn.
std::optional<Slice> slice(double progress, int index, int count);
} // namespace GlyphRise
