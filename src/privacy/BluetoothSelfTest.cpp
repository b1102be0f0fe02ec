#include "privacy/BluetoothSelfTest.h"

#include "privacy/BatteryForecast.h"
#include "privacy/BluetoothWatch.h"

#include <QStringList>
#include <QTimeZone>

#include <cmath>
#include <map>
#include <vector>

namespace StageSelfTest {

namespace {

// A set of buds answering four battery methods; it has no single-battery method.
class FakeBuds final : public BatteryMethods
{
public:
    std::optional<qint64> call(const QString& method) const override
    {
        static const std::map<QString, qint64> words = {
            {QStringLiteral("batteryPercentLeft"), 0},
            {QStringLiteral("batteryPercentRight"), 255},
            {QStringLiteral("batteryPercentCase"), 42},
            {QStringLiteral("batteryPercentCombined"), -1},
        };
        const auto it = words.find(method);
        return it == words.end() ? std::nullopt : std::optional<qint64>(it->second);
    }
};

// An object that answers no battery method.
class PlainObject final : public BatteryMethods
{
public:
    std::optional<qint64> call(const QString&) const override { return std::nullopt; }
};

// One word under the single-battery method.
class OneWord final : public BatteryMethods
{
public:
    explicit OneWord(qint64 word)
        : m_word(word)
    {}
    std::optional<qint64> call(const QString& method) const override
    {
        if (method != QStringLiteral("batteryPercentSingle"))
            return std::nullopt;
        return m_word;
    }

private:
    qint64 m_word;
};

const QStringList kMethods = {
    QStringLiteral("batteryPercentLeft"), QStringLiteral("batteryPercentRight"),
    QStringLiteral("batteryPercentCase"), QStringLiteral("batteryPercentSingle"),
    QStringLiteral("batteryPercentCombined")};

QString shown(const std::optional<int>& v)
{
    return v ? QString::number(*v) : QStringLiteral("nil");
}

QString shown(const BudLevels& l)
{
    return QStringLiteral("BudLevels(left: %1, right: %2, caseLevel: %3, single: %4)")
        .arg(shown(l.left), shown(l.right), shown(l.caseLevel), shown(l.single));
}

QString list(const QStringList& items)
{
    return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString quotedList(const QStringList& items)
{
    QStringList quoted;
    for (const QString& s : items)
        quoted << QLatin1Char('"') + s + QLatin1Char('"');
    return list(quoted);
}

void levelRange(const SelfTest::Reporter& check)
{
    const qint64 raw[] = {0, 255, -1, 42, 100, 101};
    std::vector<std::optional<int>> got;
    QStringList printed;
    for (const qint64 word : raw) {
        got.push_back(BudSelectors::read(OneWord(word), QStringLiteral("batteryPercentSingle")));
        printed << shown(got.back());
    }
    const std::vector<std::optional<int>> want = {std::nullopt, std::nullopt, std::nullopt,
                                                  42,           100,          std::nullopt};
    check(QStringLiteral("bluetooth: only 1…100 is a level"), got == want, list(printed));
}

void selectors(const SelfTest::Reporter& check)
{
    const BudLevels buds = BudSelectors::levels(FakeBuds());
    check(QStringLiteral("bluetooth: the guarded selectors — 0, 255 and −1 are nil, a missing "
                         "selector is nil, 42 is kept"),
          buds == BudLevels{.caseLevel = 42}, shown(buds));

    const PlainObject plain;
    bool none = true;
    for (const QString& method : kMethods)
        none = none && !BudSelectors::read(plain, method);
    check(QStringLiteral("bluetooth: an object without the selectors reads nothing"),
          none && BudSelectors::levels(plain) == BudLevels{}, QString());
}

void lines(const SelfTest::Reporter& check)
{
    const QStringList got = {
        BatteryForecast::levelsLine({.left = 82, .right = 80, .caseLevel = 40}),
        BatteryForecast::levelsLine({.single = 64}),
        BatteryForecast::levelsLine({}),
    };
    const QStringList want = {QStringLiteral("L 82% · R 80% · case 40%"), QStringLiteral("64%"),
                              QStringLiteral("Connected")};
    check(QStringLiteral("bluetooth: the levels line"), got == want, quotedList(got));
}

void rated(const SelfTest::Reporter& check)
{
    const QString name = QStringLiteral("Maya's AirPods Pro");
    const auto minutes = [&](bool talking) {
        return int(std::llround(BatteryForecast::ratedHours(name, talking) * 0.5 * 60));
    };
    const int listening = minutes(false);
    const int talking = minutes(true);
    const QStringList texts = {BatteryForecast::duration(180), BatteryForecast::duration(175),
                               BatteryForecast::duration(35)};
    const bool ok = listening == 180 && talking == 135 &&
                    texts == QStringList{QStringLiteral("~3 h"), QStringLiteral("~2 h 55"),
                                         QStringLiteral("~35 min")};
    check(QStringLiteral("bluetooth: ~ minutes from the rated hours (talk time on a call)"), ok,
          list({QString::number(listening), QString::number(talking)}) + QLatin1Char(' ') +
              quotedList(texts));
}

void advice(const SelfTest::Reporter& check, const QDateTime& now)
{
    const auto at = [&](qint64 from, qint64 to) {
        return BatteryForecast::forecast({
            .levels = {.left = 14, .right = 80},
            .name = QStringLiteral("AirPods Pro"),
            .meeting = ForecastMeeting{.title = QStringLiteral("Review"),
                                       .start = now.addSecs(from),
                                       .end = now.addSecs(to)},
            .now = now,
            .zone = QTimeZone::utc(),
        });
    };
    const std::optional<QString> soon = at(1800, 5400);
    const std::optional<QString> later = at(14400, 18000);
    const bool ok =
        soon ==
            QStringLiteral(
                "~50 min left · your 09:30 call runs 60 min · charge the left bud 5 min before") &&
        later == QStringLiteral("~50 min left");
    check(QStringLiteral(
              "bluetooth: advice only when a meeting within 3 h would outlast the lowest bud"),
          ok,
          soon.value_or(QStringLiteral("nil")) + QStringLiteral(" / ") +
              later.value_or(QStringLiteral("nil")));
}

void bluez(const SelfTest::Reporter& check)
{
    using Device = BluezDevices::Device;
    const QList<Device> devices{
        Device{.path = QStringLiteral("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_01"),
               .address = QStringLiteral("AA:BB:CC:DD:EE:01"),
               .alias = QStringLiteral("Maya's AirPods"),
               .connected = true,
               .percentage = 82},
        Device{.path = QStringLiteral("/org/bluez/hci0/dev_AA_BB_CC_DD_EE_02"),
               .address = QStringLiteral("AA:BB:CC:DD:EE:02"),
               .alias = QStringLiteral("Desk Speaker"),
               .connected = true,
               .percentage = 0},
    };
    const auto lookup = [&](const QString& name) {
        return BluetoothWatch::batteryOf(devices, {.uid = name, .name = name});
    };
    const std::optional<BudLevels> found = lookup(QStringLiteral("Maya's AirPods"));
    const std::optional<BudLevels> empty = lookup(QStringLiteral("Desk Speaker"));
    const std::optional<BudLevels> other = lookup(QStringLiteral("Someone's Buds"));
    check(QStringLiteral("bluetooth: BlueZ's levels (a 0 % battery is no reading)"),
          found == BudLevels{.single = 82} && empty == BudLevels{} && !other,
          found ? shown(*found) : QStringLiteral("nil"));
}

} // namespace

void bluetooth(const SelfTest::Reporter& check, const QDateTime& now)
{
    levelRange(check);
    selectors(check);
    lines(check);
    rated(check);
    advice(check, now);
    bluez(check);
    const QString line = BatteryForecast::lowLine(QStringLiteral("Magic Keyboard"), 9);
    check(QStringLiteral("bluetooth: the daily line"),
          line == QStringLiteral("Magic Keyboard 9% · charge tonight"), QString());
}

} // namespace StageSelfTest
