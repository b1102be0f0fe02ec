#include "privacy/BatteryForecast.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// An object answering the methods of its table.
struct Methods final : BatteryMethods
{
    std::map<QString, qint64> answers;
    std::optional<qint64> call(const QString& method) const override
    {
        const auto it = answers.find(method);
        return it == answers.end() ? std::nullopt : std::optional<qint64>(it->second);
    }
};

TEST(BudSelectors, LowEightBits)
{
    const std::pair<qint64, std::optional<int>> cases[] = {
        {0, std::nullopt},
        {255, std::nullopt},
        {-1, std::nullopt},
        {101, std::nullopt},
        {42, 42},
        {100, 100},
        {1, 1},
        {256 + 42, 42},
    };
    for (const auto& [word, want] : cases) {
        SCOPED_TRACE(word);
        Methods m;
        m.answers[QStringLiteral("batteryPercentLeft")] = word;
        EXPECT_EQ(BudSelectors::read(m, QStringLiteral("batteryPercentLeft")), want);
    }
    EXPECT_EQ(BudSelectors::read(Methods{}, QStringLiteral("batteryPercentLeft")), std::nullopt);
}

TEST(BudSelectors, LevelsFallBackToCombined)
{
    Methods m;
    m.answers = {{QStringLiteral("batteryPercentLeft"), 0},
                 {QStringLiteral("batteryPercentRight"), 255},
                 {QStringLiteral("batteryPercentCase"), 42},
                 {QStringLiteral("batteryPercentCombined"), -1}};
    EXPECT_EQ(BudSelectors::levels(m), (BudLevels{.caseLevel = 42}));
    m.answers[QStringLiteral("batteryPercentCombined")] = 61;
    EXPECT_EQ(BudSelectors::levels(m), (BudLevels{.caseLevel = 42, .single = 61}));
    EXPECT_EQ(BudSelectors::levels(Methods{}), BudLevels{});
}

TEST(BudLevels, Lowest)
{
    EXPECT_EQ((BudLevels{.left = 30, .right = 25, .caseLevel = 5}).lowest(), 25);
    EXPECT_EQ((BudLevels{.single = 70}).lowest(), 70);
    EXPECT_EQ((BudLevels{.caseLevel = 40}).lowest(), std::nullopt);
}

TEST(BatteryForecast, ProfilerLevels)
{
    const QByteArray report = R"({"SPBluetoothDataType":[{"device_connected":[
        {"Buds":{"device_minorType":"Headphones"}},
        {"Buds":{"device_batteryLevelLeft":"0%"}},
        {"Buds":{"device_batteryLevelLeft":"82%","device_batteryLevelRight":"80 %",
                 "device_batteryLevelCase":"0%","device_batteryLevelMain":17}}]}]})";
    // the first two entries of that name do not end the search
    EXPECT_EQ(BatteryForecast::profilerLevels(report, QStringLiteral("Buds")),
              (BudLevels{.left = 82, .right = 80}));
    EXPECT_EQ(BatteryForecast::profilerLevels(report, QStringLiteral("buds")), std::nullopt);
    EXPECT_EQ(BatteryForecast::profilerLevels("{not json", QStringLiteral("Buds")), std::nullopt);
    EXPECT_EQ(BatteryForecast::profilerLevels(R"({"Buds":{"device_batteryLevelMain":"١٢%"}})",
                                              QStringLiteral("Buds")),
              (BudLevels{.single = 12}));
}

TEST(BatteryForecast, LevelsLine)
{
    const std::pair<BudLevels, const char*> cases[] = {
        {{.left = 82, .right = 80, .caseLevel = 40}, "L 82% · R 80% · case 40%"},
        {{.caseLevel = 30, .single = 64}, "64% · case 30%"},
        {{.right = 55, .single = 64}, "R 55%"},
        {{.left = 55, .single = 64}, "L 55%"},
        {{}, "Connected"},
    };
    for (const auto& [levels, want] : cases)
        EXPECT_EQ(BatteryForecast::levelsLine(levels), QString::fromUtf8(want));
}

TEST(BatteryForecast, RatedHoursByFirstKeyword)
{
    struct Case
    {
        const char* name;
        double listening;
        double talking;
    };
    const Case cases[] = {
        {"AirPods MAX", 20, 20}, {"AirPods Pro", 6, 4.5}, {"Powerbeats PRO", 6, 4.5},
        {"Powerbeats", 8, 6},    {"AIRPODS", 5, 4.5},     {"Shokz OpenRun", 8, 8},
        {"Jabra Elite", 5, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BatteryForecast::ratedHours(QString::fromUtf8(c.name), false), c.listening);
        EXPECT_EQ(BatteryForecast::ratedHours(QString::fromUtf8(c.name), true), c.talking);
    }
}

TEST(BatteryForecast, Duration)
{
    const std::pair<int, const char*> cases[] = {{35, "~35 min"},  {0, "~1 min"},   {-5, "~1 min"},
                                                 {59, "~59 min"},  {60, "~1 h"},    {180, "~3 h"},
                                                 {175, "~2 h 55"}, {125, "~2 h 05"}};
    for (const auto& [minutes, want] : cases)
        EXPECT_EQ(BatteryForecast::duration(minutes), QString::fromUtf8(want));
}

TEST(BatteryForecast, AdviceBeforeAMeeting)
{
    const QTimeZone zone("Asia/Kolkata");
    const QDateTime nine(QDate(2026, 10, 8), QTime(9, 0), zone);
    const auto meeting = [&](int startMin, int endMin) {
        return ForecastMeeting{QStringLiteral("Call"), nine.addSecs(startMin * 60),
                               nine.addSecs(endMin * 60)};
    };
    BatteryForecast::ForecastInput in{.levels = {.left = 14, .right = 80},
                                      .name = QStringLiteral("AirPods Pro"),
                                      .meeting = meeting(30, 90),
                                      .now = nine.toUTC(),
                                      .zone = zone};
    EXPECT_EQ(BatteryForecast::forecast(in),
              QStringLiteral(
                  "~50 min left · your 09:30 call runs 60 min · charge the left bud 5 min before"));

    struct Case
    {
        const char* name;
        std::optional<ForecastMeeting> meeting;
        BudLevels levels;
        QString want;
    };
    const Case cases[] = {
        {"four_hours_ahead", meeting(240, 300), {.left = 14, .right = 80}, "~50 min left"},
        {"exactly_three_hours_ahead",
         meeting(180, 240),
         {.left = 14, .right = 80},
         "~50 min left · your 12:00 call runs 60 min · charge the left bud 5 min before"},
        {"started_already", meeting(0, 60), {.left = 14, .right = 80}, "~50 min left"},
        {"ends_before_the_buds_do", meeting(10, 50), {.left = 14, .right = 80}, "~50 min left"},
        {"right_lower",
         meeting(30, 90),
         {.left = 20, .right = 14},
         "~50 min left · your 09:30 call runs 60 min · charge the right bud 5 min before"},
        {"single_says_them",
         meeting(30, 90),
         {.single = 14},
         "~50 min left · your 09:30 call runs 60 min · charge them 5 min before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in.meeting = c.meeting;
        in.levels = c.levels;
        EXPECT_EQ(BatteryForecast::forecast(in), c.want);
    }
    in.levels = {.caseLevel = 50};
    EXPECT_EQ(BatteryForecast::forecast(in), std::nullopt);
}

TEST(BatteryForecast, LowLine)
{
    EXPECT_EQ(BatteryForecast::lowLine(QStringLiteral("Magic Keyboard"), 9),
              QStringLiteral("Magic Keyboard 9% · charge tonight"));
}

} // namespace
