#pragma once

#include "ui/Control.h"

#include <QGraphicsObject>

#include <functional>

class QGraphicsView;

// The word "Settings" in the right ear of the Simple mode, where Full has
// Shelf and All: the simple mode's way to the settings window.
class SettingsEarWord : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double minSide = 28;           // pt, the smallest click target
    static constexpr double roomBesideCamera = 122; // pt the ear layout grants the word

    explicit SettingsEarWord(QGraphicsItem* parent = nullptr);

    // The width the ear leaves for the word: "Settings" at 13 pt medium in
    // the notch's type, rounded up, with the symbol, the spacing and both
    // paddings; never under 28.
    static double width();
    static QString tooltip();
    static QString accessibleName();

    // Opens the settings window; the application fills it (the deck cannot
    // reach the window). Empty: the click does nothing.
    static std::function<void()>& onOpen();

    // Lets assistive tools find the words of `view`'s scene: a scene item has
    // no accessibility of its own.
    static void exposeOn(QGraphicsView* view);

    QRectF boundingRect() const override { return {0, 0, m_width, m_height}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The ear's height; the word takes all of it, at least 28 pt.
    void setHeight(double height);
    // What a click does, for the mouse and for assistive tools alike.
    void activate();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    double m_width = minSide;
    double m_height = minSide;
    PressStyle m_press;
};
