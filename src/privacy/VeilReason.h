#pragma once

#include <QString>

#include <compare>
#include <set>

// Why the veil masks names and amounts. Only the reasons of the lock and
// agent watchers exist so far; the veil's own sensors add theirs here, some
// with a payload (a display, an application) in `subject`.
struct VeilReason
{
    enum class Kind { locked, agentAtWork };

    Kind kind = Kind::locked;
    QString subject; // the display or application a reason names; empty for most

    static VeilReason locked() { return {Kind::locked, {}}; }
    static VeilReason agentAtWork() { return {Kind::agentAtWork, {}}; }

    bool operator==(const VeilReason&) const = default;
    // Sorted by kind in declaration order, then by subject.
    std::strong_ordering operator<=>(const VeilReason& other) const;
};

using VeilReasons = std::set<VeilReason>;
