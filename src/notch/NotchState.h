#pragma once

#include "notch/ShortMoment.h"

#include <QObject>
#include <QSizeF>

#include <optional>

// The one observable record of what the notch is doing. Every setter returns
// early on the value already held, so writers may repeat themselves freely.
// The shelf-grid edges are plain values: scrolling the grid redraws nothing.
class NotchState : public QObject
{
    Q_OBJECT
public:
    enum class Tab { home, shelf };
    // What the closed notch shows.
    enum class Activity { none, music, peek, volume, charging, alert, call, timer, notice };
    Q_ENUM(Tab)
    Q_ENUM(Activity)

    explicit NotchState(QObject* parent = nullptr);

    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool warm() const { return m_warm; }
    void setWarm(bool warm);
    Tab tab() const { return m_tab; }
    void setTab(Tab tab);
    QSizeF notchSize() const { return m_notchSize; }
    void setNotchSize(const QSizeF& size);
    bool hasPhysicalNotch() const { return m_hasPhysicalNotch; }
    void setHasPhysicalNotch(bool has);
    bool dropTargeted() const { return m_dropTargeted; }
    void setDropTargeted(bool targeted);
    Activity activity() const { return m_activity; }
    void setActivity(Activity activity);
    std::optional<ShortMoment> moment() const { return m_moment; }
    void setMoment(std::optional<ShortMoment> moment);
    std::optional<ShortMoment> shortCard() const { return m_shortCard; }
    void setShortCard(std::optional<ShortMoment> card);
    bool quiet() const { return m_quiet; }
    void setQuiet(bool quiet);
    std::optional<double> holdRingStart() const { return m_holdRingStart; }
    void setHoldRingStart(std::optional<double> start);

    // Not observed.
    bool shelfGridAtTop = true;
    bool shelfGridScrollable = false;
    bool shelfGridAtBottom = true;

signals:
    void expandedChanged();
    void warmChanged();
    void tabChanged();
    void notchSizeChanged();
    void hasPhysicalNotchChanged();
    void dropTargetedChanged();
    void activityChanged();
    void momentChanged();
    void shortCardChanged();
    void quietChanged();
    void holdRingStartChanged();
    void changed();

private:
    bool m_expanded = false;
    bool m_warm = false;
    Tab m_tab = Tab::home;
    QSizeF m_notchSize{190, 32}; // points
    bool m_hasPhysicalNotch = true;
    bool m_dropTargeted = false;
    Activity m_activity = Activity::none;
    std::optional<ShortMoment> m_moment;
    std::optional<ShortMoment> m_shortCard;
    bool m_quiet = false;
    std::optional<double> m_holdRingStart; // media-clock seconds
};
