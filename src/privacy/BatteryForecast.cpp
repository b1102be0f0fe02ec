#include "privacy/BatteryForecast.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>
#include <cmath>

std::optional<int> BudLevels::lowest() const
{
    std::optional<int> low;
    for (const std::optional<int>& v : {left, right, single})
        if (v && (!low || *v < *low))
            low = v;
    return low;
}

namespace {

std::optional<int> inRange(long long v)
{
    return v >= 1 && v <= 100 ? std::optional<int>(int(v)) : std::nullopt;
}

// Only a text counts; its digits are read, the rest dropped ("80 %" is 80).
std::optional<int> pct(const QJsonValue& v)
{
    if (!v.isString())
        return std::nullopt;
    long long n = 0;
    int digits = 0;
    for (const QChar c : v.toString()) {
        if (!c.isDigit())
            continue;
        if (++digits > 12)
            return std::nullopt;
        n = n * 10 + c.digitValue();
    }
    return digits ? inRange(n) : std::nullopt;
}

void walk(const QJsonValue& value, const QString& name, std::optional<BudLevels>& slot)
{
    if (slot)
        return;
    if (value.isArray()) {
        for (const QJsonValue& element : value.toArray())
            walk(element, name, slot);
        return;
    }
    if (!value.isObject())
        return;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (slot)
            return;
        if (it.key() == name && it.value().isObject()) {
            const QJsonObject device = it.value().toObject();
            const QStringList keys = device.keys();
            const bool hasLevels = std::any_of(keys.begin(), keys.end(), [](const QString& k) {
                return k.startsWith(QStringLiteral("device_batteryLevel"));
            });
            if (hasLevels) {
                const BudLevels levels{
                    .left = pct(device.value(QStringLiteral("device_batteryLevelLeft"))),
                    .right = pct(device.value(QStringLiteral("device_batteryLevelRight"))),
                    .caseLevel = pct(device.value(QStringLiteral("device_batteryLevelCase"))),
                    .single = pct(device.value(QStringLiteral("device_batteryLevelMain"))),
                };
                if (levels != BudLevels{}) {
                    slot = levels;
                    return;
                }
            }
        }
        walk(it.value(), name, slot);
    }
}

QString percent(int v)
{
    return QString::number(v) + QLatin1Char('%');
}

} // namespace

namespace BudSelectors {

std::optional<int> read(const BatteryMethods& object, const QString& name)
{
    const std::optional<qint64> word = object.call(name);
    if (!word)
        return std::nullopt;
    return inRange(static_cast<quint64>(*word) & 0xff);
}

BudLevels levels(const BatteryMethods& object)
{
    BudLevels l{
        .left = read(object, QStringLiteral("batteryPercentLeft")),
        .right = read(object, QStringLiteral("batteryPercentRight")),
        .caseLevel = read(object, QStringLiteral("batteryPercentCase")),
        .single = read(object, QStringLiteral("batteryPercentSingle")),
    };
    if (!l.single)
        l.single = read(object, QStringLiteral("batteryPercentCombined"));
    return l;
}

} // namespace BudSelectors

namespace BatteryForecast {

std::optional<BudLevels> profilerLevels(const QByteArray& data, const QString& name)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    std::optional<BudLevels> slot;
    walk(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), name, slot);
    return slot;
}

QString levelsLine(const BudLevels& l)
{
    QStringList parts;
    if (l.left)
        parts << QStringLiteral("L ") + percent(*l.left);
    if (l.right)
        parts << QStringLiteral("R ") + percent(*l.right);
    else if (!l.left && l.single)
        parts << percent(*l.single);
    if (l.caseLevel)
        parts << QStringLiteral("case ") + percent(*l.caseLevel);
    return parts.isEmpty() ? QStringLiteral("Connected") : parts.join(QStringLiteral(" · "));
}

double ratedHours(const QString& name, bool talking)
{
    struct Row
    {
        const char* keyword;
        double listening;
        double talking;
    };
    // The order decides: an AirPods Max is a "max", a Powerbeats Pro a "pro".
    static const Row rows[] = {{"max", 20, 20},  {"pro", 6, 4.5}, {"airpods", 5, 4.5},
                               {"beats", 8, 6},  {"shokz", 8, 8}, {"openswim", 8, 8},
                               {"openrun", 8, 8}};
    const QString lower = name.toLower();
    for (const Row& r : rows)
        if (lower.contains(QLatin1String(r.keyword)))
            return talking ? r.talking : r.listening;
    return talking ? 4 : 5;
}

QString duration(int minutes)
{
    if (minutes < 60)
        return QStringLiteral("~%1 min").arg(std::max(minutes, 1));
    const QString hours = QStringLiteral("~%1 h").arg(minutes / 60);
    if (minutes % 60 == 0)
        return hours;
    return hours + QStringLiteral(" %1").arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

std::optional<QString> forecast(const ForecastInput& in)
{
    const std::optional<int> lowest = in.levels.lowest();
    if (!lowest)
        return std::nullopt;
    const int minutes =
        int(std::llround(double(*lowest) / 100 * ratedHours(in.name, in.talking) * 60));
    QString text = duration(minutes) + QStringLiteral(" left");
    if (!in.meeting)
        return text;
    const ForecastMeeting& m = *in.meeting;
    const qint64 ahead = in.now.secsTo(m.start);
    const bool soon = in.now < m.start && ahead <= 10800;
    if (!soon || !(in.now.addSecs(qint64(minutes) * 60) < m.end))
        return text;
    const QString start =
        QLocale(QStringLiteral("en_GB"))
            .toString(m.start.toTimeZone(in.zone).time(), QStringLiteral("HH:mm"));
    const qint64 length = std::max<qint64>(1, m.start.msecsTo(m.end) / 60000);
    const BudLevels& l = in.levels;
    const QString bud = !l.left || !l.right  ? QStringLiteral("them")
                        : *l.right < *l.left ? QStringLiteral("the right bud")
                                             : QStringLiteral("the left bud");
    return text + QStringLiteral(" · your ") + start + QStringLiteral(" call runs ") +
           QString::number(length) + QStringLiteral(" min · charge ") + bud +
           QStringLiteral(" 5 min before");
}

QString lowLine(const QString& product, int percent)
{
    return product + QLatin1Char(' ') + QString::number(percent) +
           QStringLiteral("% · charge tonight");
}

} // namespace BatteryForecast
