#include "base/Format.h"

#include <gtest/gtest.h>

TEST(Format, ShortestReadsBackWithAFraction)
{
    struct Case { double value; const char* want; };
    const Case cases[] = {
        {2.0, "2.0"}, {0.5, "0.5"}, {1.0, "1.0"}, {0.1, "0.1"}, {-3.0, "-3.0"},
        {80.0, "80.0"}, {1.0 / 3, "0.3333333333333333"}, {1e21, "1e+21"}, {0.0, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(Format::shortest(c.value).toStdString(), c.want);
        EXPECT_EQ(Format::shortest(c.value).toDouble(), c.value);
    }
}

TEST(Format, PrintfStyleIgnoresLocale)
{
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // may be missing; then C stays
    EXPECT_EQ(Format::str("%.1f ms, %+.3f", 12.26, 0.5).toStdString(), "12.3 ms, +0.500");
    std::setlocale(LC_NUMERIC, "C");
}
