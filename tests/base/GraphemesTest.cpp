#include "base/Graphemes.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

TEST(Graphemes, AFirstWithinCodeUnitsNeverSplitsACluster)
{
    struct Case
    {
        const char* name;
        const char* text;
        int limit;
        qsizetype units;
        const char* want;
    };
    // clang-format off
    const Case cases[] = {
        {"fits_whole", "abc", 10, 10, "abc"},
        {"the_count_binds", "e\u0301e\u0301e\u0301", 2, 10, "e\u0301e\u0301"},
        {"a_cluster_past_the_units_is_left_out", "ab\u0301c", 10, 2, "a"},
        {"a_surrogate_pair_past_the_units_is_left_out", "a\U0001F3B5b", 10, 2, "a"},
        // the last unit read is the first half of a pair that joins the
        // cluster before it: read alone it would end that cluster early
        {"a_pair_on_the_bound_is_read_whole", "a\U0001F44D\U0001F3FB", 10, 3, "a"},
        {"no_units", "abc", 10, 0, ""},
        {"no_count", "abc", 0, 10, ""},
        {"empty", "", 10, 10, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Graphemes::first(QString::fromUtf8(c.text), c.limit, c.units),
                  QString::fromUtf8(c.want));
    }
}
