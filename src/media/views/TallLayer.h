#pragma once

#include <QGraphicsObject>
#include <QPointer>

#include <optional>

class Ambience;
class AmbientConductor;
class ClickBox;
class NotchMotion;
class NotchState;
class NowPlaying;
class Shelf;
class ShelfGrid;
class SpectrumBars;
class SwapWords;
class TallScrubber;
class TextLine;
class TransportRow;

// The larger player of the tall detent, laid out in the 520 × 328 canvas.
class TallDeck : public QGraphicsObject
{
    Q_OBJECT
public:
    TallDeck(NowPlaying* nowPlaying, double notchH, Ambience* ambience, AmbientConductor* conductor,
             QGraphicsItem* parent = nullptr);

    // Decides the twist hint once: shown when it was never seen, then seen.
    static bool decideHint(std::optional<bool>& showHint, bool& twistSeen);

    QRectF boundingRect() const override { return {0, 0, 520, 328}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

    bool showsHint() const { return m_showHint.value_or(false); }
    QString shownTitle() const;
    SpectrumBars* spectrum() const { return m_spectrum; }
    TallScrubber* scrubber() const { return m_scrubber; }

private:
    void refresh();

    QPointer<NowPlaying> m_nowPlaying;
    double m_y; // top of the content
    std::optional<bool> m_showHint;
    SpectrumBars* m_spectrum = nullptr;
    ClickBox* m_slot = nullptr;
    SwapWords* m_title = nullptr;
    SwapWords* m_artist = nullptr;
    TransportRow* m_transport = nullptr;
    TallScrubber* m_scrubber = nullptr;
    double m_hintY = 0;
};

// Fills the room of the tall detent: the tall deck on the home page, the
// shelf grid on the shelf page. Builds nothing at the ordinary height.
class TallLayer : public QGraphicsObject
{
    Q_OBJECT
public:
    TallLayer(NotchMotion* motion, NotchState* state, NowPlaying* nowPlaying, Shelf* shelf,
              Ambience* ambience, AmbientConductor* conductor, QGraphicsItem* parent = nullptr);

    static bool present(double tall) { return tall > 0.002; }
    static double panelHeight(double tall) { return 152 + 176 * std::max(tall, 0.0); }
    static double deckOffset(double tall) { return (panelHeight(tall) - 152) * 0.5 - 70; }
    static double deckOpacity(double tall);
    static bool deckHits(double tall) { return panelHeight(tall) > 210; }
    static double gridOpacity(double tall);
    static bool gridHits(double tall) { return tall > 0.15; }

    QRectF boundingRect() const override { return {0, 0, 520, 328}; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    TallDeck* deck() const { return m_deck; }
    ShelfGrid* grid() const { return m_grid; }

private:
    void refresh();

    QPointer<NotchMotion> m_motion;
    QPointer<NotchState> m_state;
    QPointer<NowPlaying> m_nowPlaying;
    QPointer<Shelf> m_shelf;
    QPointer<Ambience> m_ambience;
    QPointer<AmbientConductor> m_conductor;
    QGraphicsObject* m_home = nullptr;      // page slot 0
    QGraphicsObject* m_shelfPage = nullptr; // page slot 1
    TallDeck* m_deck = nullptr;
    ShelfGrid* m_grid = nullptr;
};
