#pragma once

#include "Desk/lane/HookFile.h"
#include "Desk/lane/LaneSession.h"
#include "pills/LanePill.h"

#include <QDateTime>
#include <QMap>
#include <QString>

#include <optional>

// How hook files move Claude Code sessions, and when one raises a pill.
// Pure: the clock and the front application come in as arguments.
namespace LaneRules {

using Sessions = QMap<QString, LaneSession>;

struct Applied
{
    Sessions sessions;
    std::optional<LanePill> pill;
    bool operator==(const Applied&) const = default;
};

// The sessions after one file, and the pill to raise; `front` is the
// identifier of the application in front, none when there is none.
Applied apply(const HookFile& file, const Sessions& sessions, const QDateTime& now,
              const std::optional<QString>& front);
// The sessions after the application `bundle` came to the front: its done
// sessions become idle.
Sessions seen(const Sessions& sessions, const std::optional<QString>& bundle);
// The session's state in words, for the window.
QString text(const LaneSession& session);
// The sessions without those silent for 6 hours or more.
Sessions prune(const Sessions& sessions, const QDateTime& now);

// A text of a hook file as it may be shown: line breaks and tabs become
// spaces, other control characters go, and it is cut at 200 characters.
QString shown(const QString& text);

inline constexpr double freshSeconds = 60;     // the oldest event that still raises a pill
inline constexpr double silentSeconds = 21600; // a session without events this long is dropped
inline constexpr int shownLength = 200;

} // namespace LaneRules
