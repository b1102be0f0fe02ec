#pragma once

#include <QGraphicsObject>
#include <QPointer>

class Control;
class NowPlaying;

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
        bool whitePlay = false; // a smaller, black play glyph
    };
    TransportRow(NowPlaying* nowPlaying, const Parts& parts, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, width, 30}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    Control* previous() const { return m_previous; }
    Control* middle() const { return m_middle; }
    Control* next() const { return m_next; }

private:
    void refresh();
    void skip(bool forward);

    QPointer<NowPlaying> m_nowPlaying;
    bool m_whitePlay;
    int m_previousTaps = 0;
    int m_nextTaps = 0;
    Control* m_previous = nullptr;
    Control* m_middle = nullptr;
    Control* m_next = nullptr;
};
