#pragma once

#include "ui/FloatingCard.h"

#include <QPoint>
#include <QWidget>

#include <functional>

class Defaults;
class Nearby;
class QVBoxLayout;
class Walkie;

// The Nearby panel's card: the paired computers online, each with its
// hold-to-talk circle, or why there is none and the way to the settings.
class NearbyCard : public DarkCard
{
    Q_OBJECT
public:
    static constexpr QSize cardSize{360, 330};

    struct Services
    {
        Nearby* nearby = nullptr;
        Walkie* walkie = nullptr;
        Defaults* settings = nullptr;       // "nearby.on", "nearby.side"
        std::function<void()> close;        // hides the panel
        std::function<void()> openSettings; // the settings window on the Nearby page
    };

    explicit NearbyCard(const Services& services, QWidget* parent = nullptr);

    static const QString offText;
    static const QString nonePairedText;
    // The help line under the rows, naming the side drop's edge.
    static QString helpText(const QString& side);

private:
    struct Row
    {
        QString id;
        class QLabel* where = nullptr; // "Right next to you" or "On the network"
        class NearbyTalkButton* talk = nullptr;
    };
    void follow();

    Services m_services;
    QWidget* m_body = nullptr; // rebuilt when what it lists changes
    // What the body lists: its case and its rows' ids and names. While it
    // stays the same the rows are kept, so a held circle keeps its press.
    QStringList m_shape;
    QList<Row> m_rows;
};

// The round hold-to-talk button of one row: red while its peer is recorded.
class NearbyTalkButton : public QWidget
{
    Q_OBJECT
public:
    NearbyTalkButton(const QString& peer, bool talking, Walkie* walkie, QWidget* parent);
    // A circle taken away while held lets go.
    ~NearbyTalkButton() override;

    const QString& peer() const { return m_peer; }
    bool talking() const { return m_talking; }
    void setTalking(bool talking);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_peer;
    bool m_talking;
    Walkie* m_walkie;
    bool m_held = false;
};
