#include "privacy/RiriradRules.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kLost = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);

TEST(RiriradRules, CutWindowEnds)
{
    struct Case
    {
        const char* name;
        std::optional<double> downAfter; // seconds after the charger loss
        bool cut;
    };
    const Case cases[] = {
        {"five_before", -5, true},       {"just_over_five_before", -5.001, false},
        {"same_instant", 0, true},       {"exactly_45_after", 45, true},
        {"just_over_45", 45.001, false}, {"never_down", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<QDateTime> down;
        if (c.downAfter)
            down = kLost.addMSecs(qint64(*c.downAfter * 1000));
        EXPECT_EQ(RiriradRules::isCut(kLost, down), c.cut);
    }
}

TEST(RiriradRules, Duration)
{
    const std::pair<double, const char*> cases[] = {
        {10, "1 min"},    {0, "1 min"},         {89, "1 min"},   {90, "2 min"},
        {3540, "59 min"}, {3569, "59 min"},     {3570, "1 h"},   {3600, "1 h"},
        {7200, "2 h"},    {4320, "1 h 12 min"}, {90000, "25 h"},
    };
    for (const auto& [seconds, want] : cases) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(RiriradRules::duration(seconds), QString::fromUtf8(want));
    }
}

TEST(RiriradRules, BackAtTheGeneratorEdge)
{
    EXPECT_EQ(RiriradRules::back(90),
              (PowerPill{"Generator took over", "90 s without power", "bolt.badge.checkmark"}));
    EXPECT_EQ(RiriradRules::back(90.4).title, QStringLiteral("Power is back"));
    EXPECT_EQ(RiriradRules::back(90.4).line, QStringLiteral("2 min without power"));
    EXPECT_EQ(RiriradRules::back(0.4).line, QStringLiteral("0 s without power"));
}

TEST(RiriradRules, OnsetInTheGivenZone)
{
    // 09:00 UTC is 14:30 in Kolkata and 22:00 in Auckland (daylight time), whatever the machine's
    // zone.
    EXPECT_EQ(RiriradRules::onset(kLost, QTimeZone("Asia/Kolkata")).line,
              QStringLiteral("since 14:30 · on battery"));
    EXPECT_EQ(RiriradRules::onset(kLost, QTimeZone("Pacific/Auckland")).line,
              QStringLiteral("since 22:00 · on battery"));
    EXPECT_EQ(RiriradRules::onset(kLost.addSecs(-9 * 3600 - 1), QTimeZone::utc()).line,
              QStringLiteral("since 23:59 · on battery"));
}

} // namespace
