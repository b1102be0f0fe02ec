#include "TestPrint.h"
#include "base/SelfTest.h"

#include <gtest/gtest.h>

namespace {

TEST(SelfTestLine, ExactBytes)
{
    struct Case
    {
        const char* name;
        bool passed;
        const char* detail;
        const char* want;
    };
    const Case cases[] = {
        {"motion · lands", true, "0.0012", "PASS  motion · lands — 0.0012"},
        {"x", false, "why", "FAIL  x — why"},
        {"empty detail", true, "", "PASS  empty detail — "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(SelfTest::line(QString::fromUtf8(c.name), c.passed, QString::fromUtf8(c.detail))
                      .toUtf8(),
                  QByteArray(c.want));
    }
    EXPECT_EQ(SelfTest::line("a", true, "").toUtf8().right(4), QByteArray("\xe2\x80\x94 "));
}

TEST(SelfTestLine, SlowmoNote)
{
    EXPECT_EQ(SelfTest::slowmoNote(1), QString());
    EXPECT_EQ(SelfTest::slowmoNote(2).toUtf8(),
              QByteArray("note: BRISEL_SLOWMO=2.0 \xe2\x80\x94 timings below are scaled"));
    EXPECT_EQ(SelfTest::slowmoNote(0.5).toStdString().substr(0, 24), "note: BRISEL_SLOWMO=0.5 ");
}

TEST(SelfTestVerdict, OneFailureStaysFailed)
{
    testing::internal::CaptureStdout();
    SelfTest::check("first", true, "");
    const bool afterPass = SelfTest::ok();
    SelfTest::check("second", false, "bad");
    SelfTest::check("third", true, "fine");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(afterPass);
    EXPECT_FALSE(SelfTest::ok());
    EXPECT_EQ(out, "PASS  first — \nFAIL  second — bad\nPASS  third — fine\n");
}

} // namespace
