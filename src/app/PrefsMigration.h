#pragma once

#include "base/Defaults.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// Carries the settings made under the earlier bundle identifier over, once.
namespace PrefsMigration {

inline constexpr char markerKey[] = "migratedFromBrisel";

// The entries to write into the new domain: nothing once the marker is there,
// else the marker and every old key the new domain lacks, system keys aside.
QVariantMap plan(const std::optional<QVariantMap>& old, const QVariantMap& now);
// The line printed after a migration.
QString line(const QVariantMap& plan);
// Runs only under the running bundle identifier; prints one [prefs] line.
void run(const QString& runningIdentity);
// The carry itself: the earlier domain, as read gives it, into defaults.
void carry(Defaults& defaults, const Defaults::FileReader& read);

} // namespace PrefsMigration
