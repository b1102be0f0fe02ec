#pragma once

#include <QString>

// What the About page shows of a self-test run: the verdict, the counts and
// the first failed lines, read from the lines that SelfTest::check prints.
namespace SelfTestSummary {

inline constexpr int kShownFailures = 5;

// "SELFTEST PASS · 12 passed, 0 failed", then up to five failed lines.
QString summary(const QString& output);

} // namespace SelfTestSummary
