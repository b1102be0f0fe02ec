#pragma once

#include <QGraphicsObject>
#include <QPointer>

#include <optional>

class TokenAnimation;

// The battery percentage in the right wing of a power moment. It shows
// nothing until the wing is more than half visible, then rolls up from empty;
// later changes roll from the shown value.
class ChargeLevel : public QGraphicsObject
{
    Q_OBJECT
public:
    explicit ChargeLevel(QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    void setLevel(int level);
    void setAlert(bool alert);
    void setReady(bool ready);
    // Moves the shown percentage to `n`, rolling unless motion is reduced.
    void roll(int n);

    std::optional<int> shown() const { return m_shown; }
    bool alert() const { return m_alert; } // drawn red
    // "82%", or empty while nothing is shown.
    QString text() const;

private:
    int m_level = 0;
    bool m_alert = false;
    bool m_ready = false;
    std::optional<int> m_shown;
    QString m_leaving;               // the text rolling out
    double m_roll = 1;               // 0 at a roll's start, 1 at rest
    QPointer<TokenAnimation> m_anim; // the running roll
};
