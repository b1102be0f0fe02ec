#pragma once

#include <QHash>
#include <QPointF>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

// The launch switches that put the notch into a chosen state for a
// demonstration, and the demo files they use.
namespace DemoDrivers {

struct Switches
{
    std::optional<int> shelf;         // BRISEL_DEMO_SHELF
    bool tall = false;                // BRISEL_TALL is exactly "1"
    std::optional<double> pressure;   // BRISEL_DEMO_PRESSURE
    std::optional<double> rail;       // BRISEL_DEMO_RAIL
    std::optional<double> approach;   // BRISEL_DEMO_APPROACH
    std::optional<double> swipe;      // BRISEL_DEMO_SWIPE
    std::optional<double> page;       // BRISEL_PAGE
    std::optional<double> volume;     // BRISEL_DEMO_VOLUME
    std::optional<double> volumeOpen; // BRISEL_DEMO_VOLUME_OPEN
    std::optional<double> spin;       // BRISEL_DEMO_SPIN
    std::optional<double> fling;      // BRISEL_DEMO_FLING
    std::optional<QPointF> pointer;   // BRISEL_DEMO_POINTER, "x,y"

    // These demos show the open notch.
    bool contentOpen() const { return swipe || page || volumeOpen || spin || pointer || fling; }
};

Switches parse(const QHash<QString, QString>& env);
// The switches of this process, read once from the launch environment.
const Switches& switches();

std::optional<double> number(const QHash<QString, QString>& env, const char* name);
// A swipe offset with the rubber band beyond 150 pt.
double swipeOffset(double s);

// Demo files in a private folder of this process, made on first use. The
// names cycle through the demo list; a given name gets ".zip".
std::vector<QUrl> makeDemoFiles(int count, const std::optional<QString>& name = std::nullopt);
QString demoFolder();

} // namespace DemoDrivers
