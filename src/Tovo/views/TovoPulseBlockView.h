#pragma once

#include "Tovo/live/PulsePresenter.h"

#include <QDateTime>
#include <QGraphicsObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QTimer;
class TovoLive;
class VeilCenter;

// One row of the pulse: label and figure, an optional detail; a click opens
// the row's page of the web app, unless the screen is shared.
class PulseRowView : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Actions
    {
        std::function<bool()> sharing;                             // the veil's narrow rule
        std::function<std::optional<QUrl>(const QString&)> webURL; // the page of an anchor
        std::function<void(const QUrl&)> open;                     // the default browser
        std::function<void()> beep;
    };

    PulseRowView(const PulseLine& line, double width, Actions actions,
                 QGraphicsItem* parent = nullptr);

    static QFont labelFont(bool alarm);
    static QColor labelInk(bool alarm);

    const PulseLine& line() const { return m_line; }
    bool hover() const { return m_hover; }
    // What a click does: opens the page, or beeps while sharing or without one.
    void activate();

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    PulseLine m_line;
    double m_width;
    Actions m_actions;
    bool m_hover = false;
};

// The pulse of the day as rows, one sentence, or nothing, drawn from the live
// feed again every minute and whenever the feed or the veil change.
class TovoPulseBlockView : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        TovoLive* live = nullptr;       // none: the shared feed
        VeilCenter* veil = nullptr;     // none: the shared veil
        std::function<QDateTime()> now; // empty: the wall clock
        PulseRowView::Actions actions;  // empty fields: the feed, the veil, the desktop
    };

    explicit TovoPulseBlockView(double width = 280, QGraphicsItem* parent = nullptr);
    TovoPulseBlockView(const Inputs& in, double width, QGraphicsItem* parent = nullptr);

    const PulseBlock& block() const { return m_block; }
    QList<PulseRowView*> rows() const { return m_rows; }

    QRectF boundingRect() const override { return {0, 0, m_width, m_height}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    void tick();

private:
    QDateTime now() const;

    Inputs m_in;
    QPointer<TovoLive> m_live;
    QPointer<VeilCenter> m_veil;
    double m_width;
    double m_height = 0;
    PulseBlock m_block = PulseHidden{};
    bool m_built = false; // the first tick has laid the block out
    QList<PulseRowView*> m_rows;
    QTimer* m_clock = nullptr;
};
