#pragma once

#include "ui/MT.h"

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <optional>

// The pointer as the decorative views see it: nearness to the notch, an
// approaching file, and the pointer over a card, the open panel and a wing.
// Hover writers drop changes below a small threshold so that small pointer
// moves publish nothing.
class PointerField : public QObject
{
    Q_OBJECT
public:
    explicit PointerField(QObject* parent = nullptr);

    double proximity() const { return m_proximity; }
    double leanX() const { return m_leanX; }
    double fileK() const { return m_fileK; }
    float fileX() const { return m_fileX; }
    QPointF cardUV() const { return m_cardUV; }
    double cardIn() const { return m_cardIn; }
    QPointF panelUV() const { return m_panelUV; }
    double panelIn() const { return m_panelIn; }
    QPointF panelP() const { return m_panelP; }
    bool artHover() const { return m_artHover; }
    double wingU() const { return m_wingU; }
    bool locked() const { return m_locked; }

    // The curve views animate the latest change with; none when it was set
    // without animation.
    std::optional<MT::Anim> animation() const { return m_animation; }

    void setProximity(double v);
    void setLeanX(double v);
    void setFileK(double v);
    void setFileX(float v);
    void setCardUV(const QPointF& v);
    void setCardIn(double v);
    void setPanelUV(const QPointF& v);
    void setPanelIn(double v);
    void setPanelP(const QPointF& v);
    void setArtHover(bool v);
    void setWingU(double v);

    // The hover commit's values, each published only when it moved enough.
    void update(double proximity, double leanX, double fileK, float fileX);
    // None releases the card.
    void hoverCard(const std::optional<QPointF>& p, const QRectF& card, const QRectF& art);
    // None releases the panel.
    void hoverPanel(const std::optional<QPointF>& p, const QRectF& panel);
    // 0 releases.
    void setWing(double u);
    // Pins the field for a demo; nothing unpins it.
    void hold(const QPointF& uv, const QRectF& panel);

    // p as (-1…1, -1…1) from the rectangle's centre.
    static QPointF uv(const QPointF& p, const QRectF& r);
    // A unit value moves only past 0.015, and always when it reaches 0.
    static bool moved(double from, double to);

signals:
    void proximityChanged();
    void leanXChanged();
    void fileKChanged();
    void fileXChanged();
    void cardUVChanged();
    void cardInChanged();
    void panelUVChanged();
    void panelInChanged();
    void panelPChanged();
    void artHoverChanged();
    void wingUChanged();

private:
    void release(bool card);
    // Runs the writes of `body` as one change animated with `token`.
    template <typename F> void animated(const MT::Anim& token, F body);
    template <typename T, typename Signal> void write(T& member, const T& value, Signal changed);

    double m_proximity = 0;
    double m_leanX = 0;
    double m_fileK = 0;
    float m_fileX = 0; // x in the 640 pt panel, centre 320
    QPointF m_cardUV;
    double m_cardIn = 0;
    QPointF m_panelUV;
    double m_panelIn = 0;
    QPointF m_panelP; // a point of the 640 × 384 pt panel
    bool m_artHover = false;
    double m_wingU = 0;
    bool m_locked = false; // demo pin; not observed
    std::optional<MT::Anim> m_animation;
    std::optional<MT::Anim> m_transaction; // set while animated() runs
};
