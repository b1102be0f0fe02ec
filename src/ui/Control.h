#pragma once

#include <QColor>
#include <QGraphicsObject>
#include <QString>

#include <functional>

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
    double m_pressScale = 1;
    QColor m_ink;
};
