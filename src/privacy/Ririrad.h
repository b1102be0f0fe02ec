#pragma once

#include "base/WorkQueue.h"
#include "pills/PillContent.h"
#include "pills/StageItem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QTimeZone>

#include <functional>
#include <optional>

class NetworkLinks;
class PowerSource;

// What the watcher reads: the charger, the clocks and the queue of its second judgement.
struct RiriradServices
{
    PowerSource& power;
    NetworkLinks* links = nullptr; // none: only netChanged() reports
    WorkQueue& queue;
    std::function<QDateTime()> wall; // UTC
    std::function<double()> boot;    // s of CLOCK_BOOTTIME, counting suspend
    std::function<QTimeZone()> zone; // the user's time zone
};

// Tells a mains power cut from an unplugged charger: the charger lost and the
// whole local network (Wi-Fi and Ethernet) down within a short window.
class Ririrad : public QObject
{
    Q_OBJECT
public:
    enum class Link { wifi, wired };
    // One instant on both clocks: the wall time for the time of day, the boot
    // clock for lengths, so a wall-clock jump never gives a wrong cut length.
    struct Instant
    {
        QDateTime wall;
        double boot = 0;
    };

    // The system's charger and links on the application's queue and clocks.
    static Ririrad& shared();
    explicit Ririrad(const RiriradServices& services, QObject* parent = nullptr);
    ~Ririrad() override;

    std::function<void(const PowerPill&)> onPill;
    std::function<void(bool)> onNetwork;        // false: the local network went down
    std::function<void()> onStage;              // the stage should ask its sources again
    std::function<void()> onWeekCut;            // one more cut this week
    std::function<void(double)> onWeekCutEnded; // s the cut lasted

    // Begins following the charger; a second call does nothing.
    void start();
    // A report of one link kind.
    void netChanged(Link link, bool up);

    bool netSeen() const { return m_netSeen; }
    bool wifiUp() const { return m_wifiUp; }
    bool wiredUp() const { return m_wiredUp; }
    // The "power" stage source: the cut while one is under way.
    QList<StageItem> stageItems() const;

private:
    void powerChanged();
    void judge();
    void linksChanged();
    Instant instant() const;

    RiriradServices m_services;
    bool m_started = false;
    std::optional<bool> m_onAC;       // none until the charger is known
    std::optional<Instant> m_acLost;  // the charger's loss, until it comes back
    std::optional<Instant> m_netDown; // the whole local network's fall; none while a link is up
    std::optional<Instant> m_cutAt;   // the cut under way began here
    bool m_wifiUp = false;
    bool m_wiredUp = false;
    bool m_netSeen = false;
    WorkItem m_check; // the second judgement 45 s after a charger loss
};
