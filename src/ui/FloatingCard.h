#pragma once

#include "ui/Font.h"

#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// The dark floating cards (nearby, guest Wi-Fi, numbers) and the panel that
// holds one at a time.
namespace FloatingCard {

// A frameless, translucent tool window on every desktop, never in the task bar
// and never taking the focus, laid out edge to edge for one card.
QWidget* makePanel(const QString& title, QSize size, bool fixed = true);

// Puts `card` in the panel in place of the one it held.
void setCard(QWidget* panel, QWidget* card);

// The card's flat close cross, 22 × 22, in `color`; a click calls `close`.
QPushButton* closeButton(const QColor& color, std::function<void()> close, QWidget* parent);

// Plain text in the system font.
QLabel* words(const QString& text, double size, const QColor& color, QWidget* parent,
              Font::Weight weight = Font::Weight::regular);

} // namespace FloatingCard

// A floating card's dark rounded face; dragging its background moves the
// window that holds it.
class DarkCard : public QWidget
{
public:
    explicit DarkCard(double radius, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    double m_radius;
    QPoint m_grab; // where a drag took the card, in its own frame
};

// One symbol, tinted, fitted in its square.
class SymbolBox final : public QWidget
{
public:
    SymbolBox(const QString& name, double size, const QColor& color, QWidget* parent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_name;
    QColor m_color;
};
