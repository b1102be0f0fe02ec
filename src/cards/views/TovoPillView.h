#pragma once

#include "Tovo/live/FuseRules.h"
#include "pills/PillContent.h"

#include <QColor>
#include <QDateTime>
#include <QGraphicsObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QTimer;
class VeilCenter;
class VeilGateItem;

// The plate behind a pill row: a black rounded plate, or the ivory capsule
// of the porcelain look.
class PillSkin : public QGraphicsObject
{
    Q_OBJECT
public:
    PillSkin(const QSizeF& size, bool porcelain, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    static void paint(QPainter* painter, const QRectF& rect, bool porcelain);

private:
    QSizeF m_size;
    bool m_porcelain;
};

// One pill drawn as a row of its own, outside the notch's alert band: the
// journal and the snapshot mode draw pills with it. The whole plate takes
// the tap. (The pills layer keeps `TovoPillView::firstWords`, which the alert
// band's face shares.)
class TovoPillRow : public QGraphicsObject
{
    Q_OBJECT
public:
    static constexpr double width = 340;
    static constexpr double height = 44;

    // The second lines that other features word; until a feature fills its
    // hook, that part of the line is left out.
    struct Texts
    {
        std::function<QString(const std::optional<QString>& at, const QDateTime& now)> leadAgo;
        std::function<QString(const SitePill&, bool veiled)> siteLine;
        std::function<std::optional<QString>(bool veiled)> lensLine;
    };
    static Texts& texts(); // filled by the cards' and the platform's setups

    struct Inputs
    {
        VeilCenter* veil = nullptr;     // none: the shared veil
        std::optional<bool> porcelain;  // none: the look of the run
        std::function<QDateTime()> now; // empty: the wall clock
    };

    // What the row draws, decided from the pill alone.
    struct Face
    {
        QString symbol;
        QColor symbolColor;
        double symbolSize = 13;
        bool fuseSlot = false; // the reply's window ring stands behind the symbol
        QString title;
        std::optional<QString> line; // none: a one-line row
        QColor lineColor;
        bool lineGated = false; // the line stands inside the veil's gate
        bool single = false;    // the lens's one text, 12 pt medium
    };
    static Face face(const PillContent& content, bool veiled, bool porcelain, const QDateTime& now,
                     const Texts& texts);

    TovoPillRow(const PillContent& content, std::function<void()> onTap, const Inputs& in,
                QGraphicsItem* parent = nullptr);
    // Over the shared veil, the run's look and the wall clock.
    TovoPillRow(const PillContent& content, std::function<void()> onTap,
                QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return {0, 0, width, height}; }
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    bool veiled() const;
    // The fuse of the last tick; none shows the plain ring.
    std::optional<Fuse> fuse() const;
    // Where the texts stand, in row coordinates.
    QRectF titleRect() const;
    QRectF lineRect() const;
    // The row's 60 s timeline, called by its timer.
    void tick();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QDateTime now() const;
    QColor ink(double opacity = 1) const;
    void rebuildGate();
    void paintFuseSlot(QPainter* painter, const QRectF& slot) const;

    PillContent m_content;
    std::function<void()> m_onTap;
    QPointer<VeilCenter> m_veil;
    bool m_porcelain = false;
    std::function<QDateTime()> m_now;
    QDateTime m_tickAt;     // the timeline's last tick
    QTimer* m_timer;        // the 60 s timeline of the reply fuse
    VeilGateItem* m_gate{}; // the reply's message line, behind the veil's gate
    bool m_pressed = false;
};
