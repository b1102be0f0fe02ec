#pragma once

#include <QGraphicsObject>
#include <QPointF>
#include <QPointer>

#include <array>

class Control;
class NotchMotion;
class NowPlaying;
class PointerField;

// The glow look's halo: a soft light behind the control nearest the pointer.
// At a control's centre it is 0.55 of the control's 15 pt lens and hangs
// 2.75 pt low, inside the lens, so the button hides it; as the pointer moves
// out toward the lens's rim it grows to the whole lens and leans after it.
namespace TransportHalo {
inline constexpr double lens = 15; // a control's radius, pt
inline constexpr double restScale = 0.55;
inline constexpr QPointF restOffset{0, 2.75};

struct Look
{
    int control = 0;
    QPointF centre; // row coordinates
    double radius = 0;
    bool operator==(const Look&) const = default;
};
// The centre of control i (0 previous, 1 play, 2 next) in the row.
QPointF centre(int control);
// The control whose centre lies nearest to x.
int nearest(double x);
Look look(const QPointF& pointer);
} // namespace TransportHalo

// Previous, play or pause, and next. A skip counts its taps, records the
// intent and sends the command, reading the player again 0.25 s later.
class TransportRow : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double spacing = 12;
    static constexpr double width = 3 * 30 + 2 * spacing;

    // How the row looks where it sits.
    struct Parts
    {
        bool glow = false; // the home view's row; the tall layer's has none of the three
        bool cascade = false;
        bool whitePlay = false;        // a smaller, black play glyph
        NotchMotion* motion = nullptr; // the cascade's content clock
    };
    // The controls come in on the content clock at these delays, by index.
    static const std::array<double, 3>& cascadeDelays();
    TransportRow(NowPlaying* nowPlaying, const Parts& parts, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, width, 30}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    Control* previous() const { return m_previous; }
    Control* middle() const { return m_middle; }
    Control* next() const { return m_next; }

    // The glow look's halo follows the panel's pointer.
    void setPointer(PointerField* pointer);

private:
    void followPointer();
    void refresh();
    void skip(bool forward);

    QPointer<NowPlaying> m_nowPlaying;
    int m_previousTaps = 0;
    int m_nextTaps = 0;
    Control* m_previous = nullptr;
    Control* m_middle = nullptr;
    Control* m_next = nullptr;
    class Halo;
    Halo* m_halo = nullptr; // the glow look only
    QPointer<PointerField> m_pointer;
};
