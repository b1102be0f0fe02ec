#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// The self-test's line printer and verdict: every check group, whatever its
// folder, reports through check(). The run order lives in selftest/SelfTestRun.
namespace SelfTest {

using Reporter = std::function<void(const QString& name, bool passed, const QString& detail)>;

// Starts a run with a passing verdict.
void begin();
// Prints "PASS  <name> — <detail>" (or FAIL) and clears the verdict on a failure.
void check(const QString& name, bool passed, const QString& detail);
// The reporter handed to other subsystems' groups; forwards to check().
Reporter reporter();
bool ok();
// Prints a line that belongs to no check (a harness's complaint) and clears
// the verdict.
void complain(const QString& line);

// The exact line of one check.
QString line(const QString& name, bool passed, const QString& detail);
// A list of texts as details write it: ["a", "b"], [] when empty.
QString listText(const QStringList& items);
// The slow-motion note, or an empty string for the factor 1.
QString slowmoNote(double factor);
// 2026-10-08 09:00:00 UTC, the instant of the stage and platform groups.
QDateTime fixedInstant();

// The text forms of a detail: a text between double quotes; a list between
// brackets, its items apart by ", "; texts quoted; reals in their shortest
// form with a fraction (0.5, 1.0); an optional as "Optional(...)" or "nil".
QString quoted(const QString& text);
QString listOf(const QStringList& items);
QString textList(const QStringList& texts);
QString realList(const std::vector<double>& values);
QString optionalOf(const std::optional<QString>& described);

} // namespace SelfTest
