#include "TestPrint.h"
#include "base/SelfTest.h"
#include "selftest/SelfTestRun.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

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

void standInGroup()
{
    SelfTest::check(QStringLiteral("stand-in"), true, QString());
}

// The real run order with a stand-in check in every row, run as the mode
// runs it; the lines it printed.
QStringList runStandIns(int emptyStep)
{
    std::vector<SelfTest::Step> order(SelfTest::steps().begin(), SelfTest::steps().end());
    for (SelfTest::Step& step : order)
        step.run = step.number == emptyStep ? nullptr : &standInGroup;
    testing::internal::CaptureStdout();
    const bool passed = SelfTest::run(order);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    QStringList lines = out.split(u'\n', Qt::SkipEmptyParts);
    lines.append(passed ? QStringLiteral("returned true") : QStringLiteral("returned false"));
    return lines;
}

TEST(SelfTestRunOrder, AStepWithoutABodyFailsTheRunAloud)
{
    const QStringList whole = runStandIns(0);
    ASSERT_EQ(whole.size(), SelfTest::stepCount + 2);
    EXPECT_EQ(whole.filter(QStringLiteral("FAIL")), QStringList());
    EXPECT_EQ(whole.last(), QStringLiteral("returned true"));

    // the entry point turns a false verdict into exit status 1
    const QStringList gap = runStandIns(45);
    EXPECT_EQ(
        gap.filter(QRegularExpression(QStringLiteral("^FAIL"))),
        QStringList{QStringLiteral("FAIL  run order: step 45 (rest B) runs no checks \u2014 ")});
    EXPECT_EQ(gap.last(), QStringLiteral("returned false"));
    ASSERT_EQ(gap.size(), SelfTest::stepCount + 2);
    EXPECT_EQ(gap.filter(QRegularExpression(QStringLiteral("^PASS"))).size(),
              SelfTest::stepCount - 1);
    EXPECT_EQ(gap.at(gap.size() - 2), QStringLiteral("SELFTEST FAIL"));
}

} // namespace
