#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Which applications count as meeting apps, by the rules' identifier.
namespace VeilSenseRules {

// (identifier, name); the first matching row wins, so the order decides.
const std::vector<std::pair<QString, QString>>& meetingApps();
// The name of the meeting app for an identifier that equals a row's or
// begins with it followed by "." (a helper process); case-sensitive.
std::optional<QString> meetingApp(const QString& bundleID);

} // namespace VeilSenseRules
