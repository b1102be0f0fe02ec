#include "base/SelfTestSummary.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* name;
    QString output;
    QString want;
};

TEST(SelfTestSummary, VerdictCountsAndFailedLines)
{
    QString seven;
    for (int i = 1; i <= 7; ++i)
        seven += QStringLiteral("FAIL  f%1 — x\n").arg(i);
    seven += QStringLiteral("SELFTEST FAIL\n");
    const Case cases[] = {
        {"empty", QString(), QStringLiteral("No verdict (it stopped early) · 0 passed, 0 failed")},
        {"seven_failures_show_five", seven,
         QStringLiteral("SELFTEST FAIL · 0 passed, 7 failed\nFAIL  f1 — x\nFAIL  f2 — x\n"
                        "FAIL  f3 — x\nFAIL  f4 — x\nFAIL  f5 — x")},
        {"FAIL_and_a_letter_is_no_failure_PASS_and_anything_passes",
         QStringLiteral("FAILx\nPASSED\nFAIL\tt\nSELFTEST PASS"),
         QStringLiteral("SELFTEST PASS · 1 passed, 1 failed\nFAIL\tt")},
        {"the_last_SELFTEST_line_wins",
         QStringLiteral("SELFTEST one\nPASS  a — \nSELFTEST two\nnote: x\n"),
         QStringLiteral("SELFTEST two · 1 passed, 0 failed")},
        {"every_line_end",
         QStringLiteral("PASS  a\r\nPASS  b\rPASS  c\u2028FAIL  d\u2029PASS  e\u0085PASS  f\x0b"
                        "PASS  g\x0cSELFTEST FAIL\r\n"),
         QStringLiteral("SELFTEST FAIL · 6 passed, 1 failed\nFAIL  d")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelfTestSummary::summary(c.output).toStdString(), c.want.toStdString());
    }
}

} // namespace
