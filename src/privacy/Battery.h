#pragma once

#include <QObject>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class PowerSource;

// The machine's own power and the two moments derived from it: the charger
// was plugged in, the level fell below 20 % or 10 %. The level is unknown
// (none) until a power source is read, and on a machine without a battery.
class Battery : public QObject
{
    Q_OBJECT
public:
    struct Reading
    {
        std::optional<int> level;
        bool charging = false;
        bool onAC = false;
        bool operator==(const Reading&) const = default;
    };
    struct Edges
    {
        bool charge = false;
        std::optional<int> low; // 20 or 10
        bool operator==(const Edges&) const = default;
    };

    // The system's power source.
    explicit Battery(QObject* parent = nullptr);
    explicit Battery(std::unique_ptr<PowerSource> source, QObject* parent = nullptr);
    // On a source that outlives it (the process's system source).
    explicit Battery(PowerSource& source, QObject* parent = nullptr);
    ~Battery() override;

    // What the change from `prev` to `now` fires.
    static Edges edges(const Reading& prev, const Reading& now);

    std::optional<int> level() const { return m_level; }
    bool charging() const { return m_charging; }
    bool onAC() const { return m_onAC; }
    QUuid chargeEvent() const { return m_chargeEvent; }
    std::optional<int> lowEvent() const { return m_lowEvent; }

    // Reads the source's latest reading and fires what changed.
    void refresh();

    std::function<void()> onCharge;
    std::function<void(int)> onLow;

signals:
    void levelChanged();
    void chargingChanged();
    void onACChanged();
    void chargeEventChanged();
    void lowEventChanged();
    void changed();

private:
    void setLevel(std::optional<int> level);
    void setCharging(bool charging);
    void setOnAC(bool onAC);
    void setLowEvent(int threshold);
    void fireCharge();
    void fireLow(int threshold);
    void armDemos();

    PowerSource* m_source;
    std::unique_ptr<PowerSource> m_owned; // when the battery was given its own
    std::optional<int> m_level;
    bool m_charging = false;
    bool m_onAC = false;
    QUuid m_chargeEvent = QUuid::createUuid();
    std::optional<int> m_lowEvent;
    std::optional<Reading> m_last; // the previous reading; none before the first
};
