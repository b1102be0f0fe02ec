#include "app/RunModes.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Case
{
    const char* name;
    std::map<std::string, QString> env;
    ModeChoice want;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

ModeChoice chooseWith(const std::map<std::string, QString>& env)
{
    return RunModes::choose([&](const char* n) -> std::optional<QString> {
        const auto it = env.find(n);
        if (it == env.end())
            return std::nullopt;
        return it->second;
    });
}

const Case kCases[] = {
    {"nothing_set_is_the_application", {}, {RunMode::application, {}}},
    {"selftest_one_wins_over_snapshot",
     {{"BRISEL_SELFTEST", "1"}, {"BRISEL_SNAPSHOT", "/tmp/s"}},
     {RunMode::selfTest, {}}},
    {"selftest_zero_falls_through_to_snapshot",
     {{"BRISEL_SELFTEST", "0"}, {"BRISEL_SNAPSHOT", "/tmp/s"}},
     {RunMode::snapshots, "/tmp/s"}},
    {"selftest_true_is_not_the_selftest",
     {{"BRISEL_SELFTEST", "true"}},
     {RunMode::application, {}}},
    {"selftest_01_is_not_the_selftest", {{"BRISEL_SELFTEST", "01"}}, {RunMode::application, {}}},
    {"selftest_empty_is_not_the_selftest", {{"BRISEL_SELFTEST", ""}}, {RunMode::application, {}}},
    {"empty_snapshot_still_selects_snapshots", {{"BRISEL_SNAPSHOT", ""}}, {RunMode::snapshots, ""}},
    {"cli_wins_over_tovo_snapshots",
     {{"BRISEL_TOVO_CLI", "status"}, {"BRISEL_TOVO_SNAPSHOT", "/tmp/t"}},
     {RunMode::tovoCli, "status"}},
    {"snapshot_wins_over_cli",
     {{"BRISEL_SNAPSHOT", "a"}, {"BRISEL_TOVO_CLI", "probe"}},
     {RunMode::snapshots, "a"}},
    {"tovo_snapshots_alone",
     {{"BRISEL_TOVO_SNAPSHOT", "/tmp/t"}},
     {RunMode::tovoSnapshots, "/tmp/t"}},
};

class Precedence : public testing::TestWithParam<Case>
{
};

TEST_P(Precedence, FirstThatAppliesWins)
{
    const Case& c = GetParam();
    EXPECT_EQ(chooseWith(c.env), c.want);
}

INSTANTIATE_TEST_SUITE_P(RunModes, Precedence, testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
