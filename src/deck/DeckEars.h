#pragma once

#include "deck/DeckWord.h"
#include "media/VolumeRoute.h"
#include "ui/Control.h"

#include <QGraphicsObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class Ambience;
class DeckModel;
class GestureBridge;
class NotchMotion;
class NotchState;
class OpenVolumeEars;
class RevealItem;
class SettingsEarWord;
class Shelf;

// One word of the ears: a button over the band's whole height, its title on
// a capsule that fills while it is the marked word.
class DeckWordItem : public QGraphicsObject
{
    Q_OBJECT
public:
    DeckWordItem(DeckWord word, QGraphicsItem* parent);

    DeckWord word() const { return m_word; }
    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;
    // The box over the band's whole height, 28 pt at least, centred on a band
    // `bandHeight` tall.
    void setBox(double width, double bandHeight);
    void setMarked(bool marked);
    bool marked() const { return m_marked; }
    void setBadge(int count);
    // The capsule the title sits on, 22 pt high in the box's middle.
    QRectF plateRect() const { return {0, m_height / 2 - 11, m_width, 22}; }
    // Where the Shelf word's count stands: over the plate's top-trailing
    // corner, never above the band (the screen's edge). Empty without a count.
    QRectF badgeRect() const;

    std::function<void(DeckWord)> onTap;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

private:
    DeckWord m_word;
    double m_width = 28;
    double m_height = 28;
    double m_bandHeight = 28; // the band's, which the box is centred on
    bool m_marked = false;
    double m_mark = 0; // the marked look, 0…1, animated
    int m_badge = 0;
    PressStyle m_press;
};

// The band of deck words beside the camera: Music · Today (· TOVO) on the
// left, Shelf · All on the right, a Call or Timer word in front while that
// moment runs without its short card; in Simple only the Settings word, on
// the right. The volume shows over them.
class DeckEars : public QGraphicsObject
{
    Q_OBJECT
public:
    struct Inputs
    {
        NotchState* state = nullptr;
        Shelf* shelf = nullptr; // its count badges the Shelf word
        GestureBridge* bridge = nullptr;
        NotchMotion* motion = nullptr;
        Ambience* ambience = nullptr;
        DeckModel* deck = nullptr; // none: the shared one
        double mid = 260;          // the notch's centre in the parent's frame
    };
    explicit DeckEars(const Inputs& in, QGraphicsItem* parent = nullptr);

    QRectF boundingRect() const override { return m_band; }
    QPainterPath shape() const override { return {}; }
    void paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) override {}

    // The fifth word: only in the full mode, for a moment without its short card.
    std::optional<DeckWord> fifth() const;
    const std::vector<DeckWordItem*>& words() const { return m_words; }
    OpenVolumeEars* volume() const { return m_volume; }
    // Simple's word in the right ear; none before Simple was first shown.
    SettingsEarWord* settingsWord() const { return m_settings; }
    void setVolume(double sys, const VolumeRoute& route);
    void tap(DeckWord word);

private:
    void rebuild();
    void fade();

    Inputs m;
    QRectF m_band;
    QGraphicsObject* m_row = nullptr;
    RevealItem* m_leftEar = nullptr; // each ear comes in with the content
    RevealItem* m_rightEar = nullptr;
    std::vector<DeckWordItem*> m_words;
    OpenVolumeEars* m_volume = nullptr;
    SettingsEarWord* m_settings = nullptr;
    QString m_logged;    // the word boxes last logged
    bool m_seen = false; // the words are measured once the ears can be seen
};
