#pragma once

#include "ui/Control.h"

#include <QColor>
#include <QFont>
#include <QGraphicsObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>

// System-like colours, sRGB, opaque.
namespace IOS {
QColor red();
QColor orange();
QColor amber();
QColor green();
QColor teal();
QColor cyan();
QColor blue();
QColor indigo();
QColor purple();
QColor pink();
QColor gray();
QColor graphite();
} // namespace IOS

namespace Noir {
QColor coral();   // the noir look's accent: the looks' coral
QColor ring();    // a desk timer's ring: the coral
QColor onCoral(); // what is drawn on coral: black
} // namespace Noir

// What a notch button does, which chooses its look.
enum class NoirAction { join, end, mute, unmute, pause, resume, stop, more5 };

inline constexpr std::array<NoirAction, 8> allNoirActions{
    NoirAction::join,  NoirAction::end,    NoirAction::mute, NoirAction::unmute,
    NoirAction::pause, NoirAction::resume, NoirAction::stop, NoirAction::more5};

namespace NoirActions {
// Join and End are drawn coral.
bool coral(NoirAction action);
} // namespace NoirActions

// The open notch's standard button: an optional symbol and the title, 12 pt
// padding each side, 32 pt high, with the press look.
class NoirButton : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Spec
    {
        QString title;
        std::optional<QString> symbol;
        std::optional<NoirAction> action;
        std::optional<QString> help; // none: the title
    };
    NoirButton(const Spec& spec, std::function<void()> tap, QGraphicsItem* parent = nullptr);

    static double widthOf(const Spec& spec);
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    void setSpec(const Spec& spec);
    const Spec& spec() const { return m_spec; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    Spec m_spec;
    std::function<void()> m_tap;
    PressStyle m_press;
    double m_width; // of m_spec, measured when it is set
};

// A desk timer's ring: a faint track and the filled share from the top,
// clockwise; dimmer while paused.
class TimerRing : public QGraphicsObject
{
    Q_OBJECT
public:
    TimerRing(double size, double line, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, m_size, m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    void set(double fill, bool running);
    double fill() const { return m_fill; }
    bool running() const { return m_running; }
    // The ring's side in points.
    void setSize(double size);

private:
    double m_size;
    double m_line;
    double m_fill = 0;
    bool m_running = true;
};

// A square tile of side `size` with continuous corners of 0.27 × size in
// `color`, its symbol centred in white at 0.46 × size.
class IconTile : public QGraphicsObject
{
    Q_OBJECT
public:
    IconTile(const QString& symbol, const QColor& color, double size,
             QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, m_size, m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The same drawing on any painter, at `rect`'s top left.
    static void draw(QPainter* painter, const QPointF& at, const QString& symbol,
                     const QColor& color, double size);

private:
    QString m_symbol;
    QColor m_color;
    double m_size;
};
