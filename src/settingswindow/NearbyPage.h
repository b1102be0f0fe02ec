#pragma once

#include "Desk/nearby/Nearby.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;
class SCard;
class SPicker;
class SRow;
class SSwitch;
struct PageFace;

// The computers the nearby service sees, one line each, following its
// observed peers, pairs and signal readings.
class NearbyRows : public QWidget
{
    Q_OBJECT
public:
    NearbyRows(Nearby& nearby, std::function<void(const QString&)> pair,
               std::function<void(const QString&)> forget, QWidget* parent = nullptr);

    // "On the network" or "Not on the network", then " · paired", then
    // " · right next to you" or the last reading in dBm.
    static QString status(const Nearby::Row& row);

    // The button of each line in order: "Forget", "Pair" or none (empty).
    QStringList buttons() const;
    QStringList statuses() const;

private:
    void redraw();

    Nearby& m_nearby;
    std::function<void(const QString&)> m_pair;
    std::function<void(const QString&)> m_forget;
    QVBoxLayout* m_lines;
    QList<QWidget*> m_shown;
    QStringList m_buttons;
    QStringList m_statuses;
};

// The page of nearby computers: the service's switch (Full only), close-only,
// the drop side, the walkie-talkie and the list of computers.
class NearbyPage : public QWidget
{
    Q_OBJECT
public:
    // Empty members take the application's own.
    struct Services
    {
        Nearby* nearby = nullptr; // Nearby::shared()
        std::function<void()> ensureInbox;
        std::function<void()> start;
        std::function<void()> stop;
        std::function<void()> startRadio;
        std::function<void()> stopRadio;
        std::function<void()> openWalkie; // NearbyWindow::show
        std::function<void(const QString&)> pair;
        std::function<void(const QString&)> forget;
    };

    NearbyPage(const PageFace& face, Services services, QWidget* parent = nullptr);
    explicit NearbyPage(const PageFace& face)
        : NearbyPage(face, Services())
    {}

    SSwitch* mainSwitch() const { return m_on; }
    SRow* mainRow() const { return m_onRow; }
    SSwitch* closeSwitch() const { return m_close; }
    SPicker* sidePicker() const { return m_side; }
    QPushButton* walkieButton() const { return m_walkie; }
    QWidget* detail() const { return m_detail; }
    SCard* listCard() const { return m_list; }
    NearbyRows* rows() const { return m_rows; }

private:
    void redraw();
    Nearby& nearby() const;

    Services m_s;
    SSwitch* m_on = nullptr;
    SRow* m_onRow = nullptr;
    QWidget* m_detail = nullptr;
    SSwitch* m_close = nullptr;
    SPicker* m_side = nullptr;
    QPushButton* m_walkie = nullptr;
    SCard* m_list = nullptr;
    NearbyRows* m_rows = nullptr;
};
