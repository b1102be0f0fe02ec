#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

// The veil sensors' own rules: which applications count as meeting apps,
// by the rules' identifier, and when the minute check evaluates again.
namespace VeilSenseRules {

// (identifier, name); the first matching row wins, so the order decides.
const std::vector<std::pair<QString, QString>>& meetingApps();
// The name of the meeting app for an identifier that equals a row's or
// begins with it followed by "." (a helper process); case-sensitive.
std::optional<QString> meetingApp(const QString& bundleID);
// The meeting app named for the microphone's users, in their order: the
// first of them that is one.
std::optional<QString> meetingOnMic(const QStringList& users);

// What the minute check reads: it sends no notice of its own.
struct TickSeen
{
    bool screenWatcher = false;      // a remote watcher is present
    std::optional<QString> recorder; // the running recorder's name
    bool operator==(const TickSeen&) const = default;
};
// Whether the minute check evaluates again: only when something moved since
// the last one.
bool tickEvaluates(const TickSeen& last, const TickSeen& now);

} // namespace VeilSenseRules
