#include "ui/Font.h"

#include "TestPrint.h"
#include "ui/Porcelain.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

using Font::Weight;

struct Case
{
    const char* name;
    Porcelain::Looks looks;
    bool hasOutfit;
    double size;
    Weight weight;
    int wantPixels;
    QFont::Weight wantWeight;
    bool wantOutfit = false;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const Case kCases[] = {
    {"noir_floors_at_10_and_light_is_regular", {}, false, 8, Weight::light, 10, QFont::Normal},
    {"noir_heavy_is_semibold", {}, false, 14, Weight::heavy, 14, QFont::DemiBold},
    {"noir_keeps_medium", {}, false, 11, Weight::medium, 11, QFont::Medium},
    {"noir_ignores_outfit", {}, true, 12, Weight::bold, 12, QFont::DemiBold},
    {"classic_keeps_size_and_weight", {.classic = true}, true, 8, Weight::light, 8, QFont::Light},
    {"classic_heavy_stays_heavy", {.classic = true}, false, 14, Weight::heavy, 14, QFont::ExtraBold},
    {"porcelain_without_outfit_is_system", {.on = true}, false, 12, Weight::semibold, 12, QFont::DemiBold},
    {"porcelain_with_outfit_is_medium_face", {.on = true}, true, 12, Weight::semibold, 12, QFont::Medium, true},
    {"outfit_look_bold_is_semibold_face", {.outfitStyle = true}, true, 13, Weight::bold, 13, QFont::DemiBold, true},
    {"sizes_round_to_pixels", {.classic = true}, false, 12.6, Weight::regular, 13, QFont::Normal},
};
// clang-format on

class UiFont : public testing::TestWithParam<Case>
{
};

TEST_P(UiFont, SizeWeightAndFace)
{
    const Case& c = GetParam();
    const QFont f = Font::ui(c.size, c.weight, c.looks, c.hasOutfit);
    EXPECT_EQ(f.pixelSize(), c.wantPixels);
    if (c.wantOutfit) {
        EXPECT_EQ(f.family(), QStringLiteral("Outfit"));
        EXPECT_EQ(f.styleName(), Porcelain::outfit(c.weight).mid(7));
    } else {
        EXPECT_EQ(f.family(), Font::systemFamily());
        EXPECT_EQ(f.weight(), c.wantWeight);
    }
}

INSTANTIATE_TEST_SUITE_P(Font, UiFont, testing::ValuesIn(kCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(Font, InterfaceFaceIsTheSystemFont)
{
    ASSERT_TRUE(Font::registerInterface()) << "the interface font package is missing";
    EXPECT_EQ(Font::systemFamily(), QStringLiteral("Inter"));
    // The face really resolves, at the weight asked, not a substitute.
    const QFontInfo info(Font::system(13, Weight::semibold));
    EXPECT_EQ(info.family(), QStringLiteral("Inter"));
    EXPECT_EQ(info.weight(), QFont::DemiBold);
    EXPECT_EQ(info.pixelSize(), 13);
}

TEST(Font, MeasuringFontHasNoNoirRules)
{
    const QFont f = Porcelain::nsFont(8, Weight::heavy, Porcelain::Looks{}, false);
    EXPECT_EQ(f.pixelSize(), 8);
    EXPECT_EQ(f.weight(), QFont::ExtraBold);
}

TEST(Font, MeasuringFontFallsBackWhenTheFaceCannotBeMade)
{
    if (QFontDatabase::families().contains(QStringLiteral("Outfit")))
        GTEST_SKIP() << "the Outfit faces are installed on this machine";
    const QFont f = Porcelain::nsFont(9, Weight::black, Porcelain::Looks{.on = true}, true);
    EXPECT_EQ(f.family(), Font::systemFamily());
    EXPECT_EQ(f.weight(), QFont::Black);
    EXPECT_EQ(f.pixelSize(), 9);
}

} // namespace
