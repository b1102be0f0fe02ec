#pragma once

#include <QObject>

#include <functional>
#include <optional>

// The machine's power source. The level is unknown (none) until a power
// source is read.
class Battery : public QObject
{
    Q_OBJECT
public:
    explicit Battery(QObject* parent = nullptr);

    std::optional<int> level() const { return m_level; }
    bool charging() const { return m_charging; }
    bool onAC() const { return m_onAC; }

    std::function<void()> onCharge;
    std::function<void(int)> onLow;

signals:
    void changed();

private:
    std::optional<int> m_level;
    bool m_charging = false;
    bool m_onAC = false;
};
