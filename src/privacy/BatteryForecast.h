#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <optional>

// The levels of one earbud set, each a percentage in 1...100 when read.
struct BudLevels
{
    std::optional<int> left;
    std::optional<int> right;
    std::optional<int> caseLevel;
    std::optional<int> single; // a headset or speaker without separate buds

    // The lowest bud or single level; the case never counts.
    std::optional<int> lowest() const;
    bool operator==(const BudLevels&) const = default;
};

// An object whose battery methods are called by name.
class BatteryMethods
{
public:
    virtual ~BatteryMethods() = default;
    // The method's returned word; none when the object lacks the method.
    virtual std::optional<qint64> call(const QString& method) const = 0;
};

namespace BudSelectors {
// The method's low 8 bits as a level in 1...100, else none.
std::optional<int> read(const BatteryMethods& object, const QString& name);
BudLevels levels(const BatteryMethods& object);
} // namespace BudSelectors

// A meeting as the forecast sees it.
struct ForecastMeeting
{
    QString title;
    QDateTime start;
    QDateTime end;
};

namespace BatteryForecast {
// The named device's levels in a system profiler report (JSON); none without a match.
std::optional<BudLevels> profilerLevels(const QByteArray& data, const QString& name);
// "L 82% · R 80% · case 40%", "64%", or "Connected".
QString levelsLine(const BudLevels& levels);
// Rated hours of listening, or of talking.
double ratedHours(const QString& name, bool talking);
// "~35 min", "~3 h", "~2 h 55".
QString duration(int minutes);
struct ForecastInput
{
    BudLevels levels;
    QString name;
    bool talking = false;
    std::optional<ForecastMeeting> meeting;
    QDateTime now;
    QTimeZone zone;
};
// The time left and, before a meeting that would outlast it, which bud to charge.
std::optional<QString> forecast(const ForecastInput& in);
// "Magic Keyboard 9% · charge tonight".
QString lowLine(const QString& product, int percent);
} // namespace BatteryForecast
