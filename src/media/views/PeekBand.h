#pragma once

#include "notch/ShellGeometry.h"

#include <QGraphicsObject>
#include <QPointer>

#include <memory>

class NotchMotion;
class NotchState;
class NowPlaying;
class PillModel;
class QGraphicsOpacityEffect;
class RevealItem;
class SwapWords;

// The title and artist of the track peek, in the band the outline opens under
// the closed notch. Places itself in the panel's frame; takes no hits.
class PeekBand : public QGraphicsObject
{
    Q_OBJECT
public:
    PeekBand(NotchMotion* motion, NotchState* state, NowPlaying* nowPlaying, PillModel* band,
             QGraphicsItem* parent = nullptr);

    struct Layout
    {
        double width = 0; // the band, pt
        double left = 0;  // its ends in the panel, 18 pt inside the band
        double right = 0;
        QRectF art;  // the artwork's slot
        QRectF text; // the text column
        bool operator==(const Layout&) const = default;
    };
    // From the notch, the wings' value and the peek text's width.
    static Layout layout(const QSizeF& notch, double wings, double pkText);
    // The band shows text only for a player, and never while a pill holds it.
    static bool showsText(bool hasSource, bool bandHoldsLast)
    {
        return hasSource && !bandHoldsLast;
    }

    // Draws nothing itself: its children do.
    QRectF boundingRect() const override { return {}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    bool textShown() const;
    const Layout& current() const { return m_layout; }

private:
    void refresh();
    void refreshWords();

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QPointer<NowPlaying> m_nowPlaying;
    QPointer<PillModel> m_band;
    Layout m_layout;
    QGraphicsObject* m_column = nullptr; // clipped to the text frame, faded at its end
    QGraphicsOpacityEffect* m_fade = nullptr;
    RevealItem* m_titleRow = nullptr;
    RevealItem* m_artistRow = nullptr;
    SwapWords* m_title = nullptr;
    SwapWords* m_artist = nullptr;
};
