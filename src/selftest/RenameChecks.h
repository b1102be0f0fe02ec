#pragma once

#include <QVariantMap>

#include <functional>
#include <optional>

// The rename and signing checks: the one-time carry of the earlier bundle's
// settings, and, run from an install root, its identity and its signature.
namespace SelfTest {

using MigrationPlan =
    std::function<QVariantMap(const std::optional<QVariantMap>& old, const QVariantMap& now)>;
// The planner of the settings carry lives with the application, which hands
// it in before the run.
void setMigrationPlan(MigrationPlan plan);

void renameChecks();

} // namespace SelfTest
