#include "cards/ShortRules.h"

#include "ui/Font.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <cmath>

namespace {

double words(const QString& title, Font::Weight weight)
{
    return std::ceil(QFontMetricsF(Font::ui(13, weight)).horizontalAdvance(title));
}

TEST(ShortRules, ButtonWidthIsTheRoundedTitlePlusItsFrame)
{
    struct Case
    {
        const char* title;
        bool primary;
        bool ghost;
        Font::Weight weight;
        double frame;
    };
    const Case cases[] = {
        {"End", true, false, Font::Weight::semibold, 18 + 24},
        {"End", false, false, Font::Weight::medium, 18 + 24},
        {"+5 min", false, true, Font::Weight::medium, 18 + 16},
        {"Resume", true, true, Font::Weight::semibold, 18 + 16},
        {"", false, false, Font::Weight::medium, 18 + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString t = QString::fromUtf8(c.title);
        const double w = ShortRules::buttonWidth(t, c.primary, c.ghost);
        EXPECT_DOUBLE_EQ(w, words(t, c.weight) + c.frame);
        EXPECT_EQ(w, std::floor(w)); // whole points: the title is rounded up
    }
    // semibold is wider than medium for the same words
    EXPECT_GT(ShortRules::buttonWidth("Unmute everything", true, false),
              ShortRules::buttonWidth("Unmute everything", false, false));
}

} // namespace
