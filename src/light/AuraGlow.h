#pragma once

#include "light/Palette.h"
#include "ui/MT.h"

#include <QGraphicsObject>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class Appearance;

// The glow's stack, drawn with QPainter from the baked images: the outer
// opacity cut by the radial mask, the inner beat pulse and spark, the slow
// drift, the base image and, while a palette blooms, the bloom layer under
// its growing mask. Every motion is evaluated in closed form on the layer
// clock (the media clock slowed by the slow-motion factor), so a loop that
// is added again keeps its phase.
class AuraGlow : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        Palette palette = Palette::neutral();
        QString key;          // the track playing
        bool playing = false; // the player plays
        bool ember = false;   // the conductor's embers
        bool live = false;    // the conductor's auraLive: the glow may move
        double fade = 1;      // how much the opening notch leaves
        QPointF anchor;       // the wing art's centre; blooms start here
        QUuid spark;          // the conductor's play spark
        double bpm = 110;     // the track's tempo and energy, for the kick
        double energy = 1;
    };

    explicit AuraGlow(Appearance* appearance, QGraphicsItem* parent = nullptr);

    void setSize(const QSizeF& size);
    void apply(const Inputs& in);

    QRectF boundingRect() const override { return {QPointF(0, 0), m_size}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    // What the layers show at layer time `t`; for the snapshots and tests.
    struct Frame
    {
        double outer = 1; // carries fade, appearance and embers
        double inner = 0.5;
        QPointF drift; // points
        QSizeF driftScale{1, 1};
        double bloomScale = 0; // 0 without a bloom
        bool blooming = false;
    };
    Frame frame(double t) const;
    double layerNow() const;
    bool moving(double t) const; // some loop or one-shot runs
    // The media clock; tests replace it.
    std::function<double()> clock;
    // Baked images arrive here; tests may bake synchronously.
    std::function<void(const Palette&, bool ember, QObject*, std::function<void(const QImage&)>)>
        baker;

private:
    // One-shot animation of a token from a value to another, begun at a layer time.
    struct Shot
    {
        MT::Anim token;
        double start = 0;
        double from = 0;
        double to = 1;
        double length = 0; // seconds until it rests
        static Shot make(const MT::Anim& token, double start, double from, double to);
        double value(double t) const;
        bool done(double t) const { return t - start >= length; }
    };
    struct Swap
    {
        QImage from;
        Shot shot;
    };
    struct Bloom
    {
        QImage image;
        std::optional<Swap> swap;
        Shot scale;
        int run = 0;
    };

    void setPalette(const Palette& palette);
    void setState(const QString& key, bool playing, bool live, double bpm, double energy);
    void setEmber(bool on);
    void setSpark(const QUuid& id);
    void applyOpacity(bool animated);
    void applyDrift();
    void applyKick();
    void image(bool ember, std::function<void(const QImage&)> done);
    void swapBase(const QImage& image, double duration, int curve);
    void bloomTo(const QImage& image);
    void tick();
    void schedule();
    double outerTarget() const;

    QPointer<Appearance> m_appearance;
    QSizeF m_size;
    std::optional<PaletteSpec> m_spec;
    std::optional<Palette> m_palette;
    QImage m_lit;
    QImage m_emberArt;
    QImage m_base;
    std::optional<Swap> m_swap;
    std::optional<Bloom> m_bloom;
    int m_bloomRun = 0;
    QString m_key;
    bool m_playing = false;
    bool m_live = false;
    bool m_ember = false;
    double m_fade = 1;
    bool m_applied = false; // the first inputs have arrived
    std::optional<QUuid> m_sparkId;
    QPointF m_anchor;
    double m_bpm = 110;
    double m_energy = 1;

    double m_outer = 1;              // the model value
    std::optional<Shot> m_outerShot; // the "ember" animation
    std::optional<Shot> m_spark;
    bool m_drift = false;
    std::optional<double> m_kickBegin;
    std::vector<double> m_kickValues;
    QTimer m_frame; // repaints only while something moves
};
