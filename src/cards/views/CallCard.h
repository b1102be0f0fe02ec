#pragma once

#include <QDateTime>
#include <QGraphicsObject>
#include <QString>

#include <functional>
#include <optional>

class NoirButton;
class QTimer;

// The card of the app that holds the microphone during a call: its name, how
// long the call has run, and Mute or Unmute beside End.
class CallCard : public QGraphicsObject
{
    Q_OBJECT
public:
    // What the card reads and does; empty functions use the call bar and
    // the microphone mute.
    struct Sources
    {
        std::function<std::optional<QString>()> app; // the call app's name; none: no call
        std::function<std::optional<QDateTime>()> since;
        std::function<bool()> muted;
        std::function<void()> mute;
        std::function<void()> unmute;
        std::function<void()> end; // the hang-up path
        std::function<QDateTime()> now;
    };
    CallCard(Sources sources, const QSizeF& size, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // Reads the call and the mute again.
    void refresh();
    NoirButton* muteButton() const { return m_mute; }
    NoirButton* endButton() const { return m_end; }
    // "12:40" of a call that has run that long; "" without a start.
    static QString elapsed(const std::optional<QDateTime>& since, const QDateTime& now);

private:
    void layoutButtons();

    Sources m_s;
    QSizeF m_size;
    NoirButton* m_mute = nullptr;
    NoirButton* m_end = nullptr;
    QTimer* m_clock = nullptr;
    std::optional<QString> m_app;
    bool m_muted = false;
};
