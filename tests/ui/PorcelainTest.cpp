#include "ui/Porcelain.h"

#include "TestPrint.h"
#include "base/Defaults.h"

#include <gtest/gtest.h>

namespace {

struct PorcelainCase
{
    const char* name;
    std::optional<QString> style;
    QVariantMap switches;
    Porcelain::Looks want;
};

void PrintTo(const PorcelainCase& c, std::ostream* os)
{
    *os << c.name;
}

const PorcelainCase kPorcelainCases[] = {
    {"nothing_is_noir", std::nullopt, {}, {}},
    {"env_porcelain_any_case_ignores_classic",
     "PorceLain",
     {{"style.classic", true}},
     {.on = true}},
    {"env_night_is_outfit", "night", {}, {.outfitStyle = true}},
    {"env_outfit_is_outfit", "outfit", {}, {.outfitStyle = true}},
    {"env_classic", "Classic", {}, {.classic = true}},
    {"env_other_word_is_noir_whatever_the_switches",
     "sepia",
     {{"style.porcelain", true}, {"style.classic", true}},
     {}},
    {"env_empty_is_noir", "", {{"style.porcelain", true}}, {}},
    {"porcelain_beats_classic",
     std::nullopt,
     {{"style.porcelain", true}, {"style.classic", true}},
     {.on = true}},
    {"classic_beats_outfit",
     std::nullopt,
     {{"style.classic", true}, {"style.outfit", true}},
     {.classic = true}},
    {"string_true_is_false", std::nullopt, {{"style.porcelain", "true"}}, {}},
    {"outfit_switch", std::nullopt, {{"style.outfit", true}}, {.outfitStyle = true}},
};

class Looks : public testing::TestWithParam<PorcelainCase>
{
};

TEST_P(Looks, Decide)
{
    const PorcelainCase& c = GetParam();
    const auto d = Defaults::inMemory(c.switches);
    const Porcelain::Looks got = Porcelain::decide(c.style, *d);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(got.noir(), !got.on && !got.classic && !got.outfitStyle);
    EXPECT_EQ(got.touch(), got.on || got.outfitStyle);
}

INSTANTIATE_TEST_SUITE_P(Porcelain, Looks, testing::ValuesIn(kPorcelainCases),
                         [](const auto& i) { return std::string(i.param.name); });

} // namespace
