#pragma once

#include "media/VolumeRoute.h"

#include <QObject>

#include <functional>
#include <optional>

// The system output volume. Without a sound server connection the device
// cannot be read or set: reads give none, writes report false, and the cached
// level stays what was last known.
class SystemVolume : public QObject
{
    Q_OBJECT
public:
    explicit SystemVolume(QObject* parent = nullptr);

    double cached() const { return m_cached; }
    double rawLevel() const;
    std::optional<double> readDevice(bool ignoringMute) const;
    bool setDevice(double level);
    VolumeRoute route() const { return m_route; }

    std::function<void(double)> onChange;
    std::function<void(const VolumeRoute&)> onRoute;

private:
    double m_cached = 0.5;
    VolumeRoute m_route;
};
