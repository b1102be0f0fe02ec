#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QPointer>
#include <QString>

#include <functional>

class QPainter;
class TokenAnimation;

// The press look of the notch's buttons: the label shrinks to 0.84 while held
// and springs back when let go; under reduced motion it keeps its size.
class PressStyle
{
public:
    // `owner` is redrawn while the scale moves, and ends the animation with it.
    explicit PressStyle(QGraphicsObject* owner);

    static double target(bool pressed, bool reduceMotion);
    void press(bool down);
    bool pressed() const { return m_pressed; }
    double scale() const { return m_scale; }
    // Scales what is painted next about the centre of `rect`.
    void apply(QPainter* painter, const QRectF& rect) const;

private:
    QGraphicsObject* m_owner;
    bool m_pressed = false;
    double m_scale = 1;
    QPointer<TokenAnimation> m_anim; // the running change, stopped by the next one
};

// One transport button: a symbol in a 30 × 30 pt box that runs its action on
// a click, wiggles on every change of its tap counter and morphs a change of
// symbol.
class Control : public QGraphicsObject
{
    Q_OBJECT
public:
    enum class Wiggle { none, forward, backward };

    Control(const QString& icon, double size, Wiggle wiggle, bool morph,
            std::function<void()> action, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, 30, 30}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    QString icon() const { return m_icon; }
    void setIcon(const QString& icon);
    void setSize(double size);
    void setTaps(int taps);
    void setInk(const QColor& ink);
    // The wiggle's counter: under reduced motion it never changes, so nothing plays.
    static int wiggleValue(int taps, bool reduceMotion) { return reduceMotion ? 0 : taps; }
    bool wiggling() const { return m_wiggle != 0; }

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    void press(bool down);

    QString m_icon;
    double m_size;
    Wiggle m_kind;
    bool m_morph;
    std::function<void()> m_action;
    int m_taps = 0;
    double m_wiggle = 0;  // degrees, while a wiggle plays
    double m_morphIn = 1; // the symbol's morph, 0…1
    QString m_previous;   // the symbol morphing out
    PressStyle m_press;
    QColor m_ink;
};
