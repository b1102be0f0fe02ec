#pragma once

#include "privacy/VeilReason.h"

#include <QString>

#include <set>
#include <variant>
#include <vector>

// The acknowledgement keys the user lifted: a display's id, or "agent".
using VeilAcks = std::set<QString>;

// The veil's decisions, pure: which reasons are in force, what one press of
// the hot key does, and how reasons are listed.
namespace VeilRules {

// Lift; the payload is the new set of acknowledgements.
struct Lifted
{
    VeilAcks ack;
    bool operator==(const Lifted&) const = default;
};
// The reasons that block the lift, sorted.
struct Refused
{
    std::vector<VeilReason> reasons;
    bool operator==(const Refused&) const = default;
};
// Nothing veils: raise the hand veil.
struct VeilOn
{
    bool operator==(const VeilOn&) const = default;
};
using Toggle = std::variant<Lifted, Refused, VeilOn>;

// The active reasons less every display and the agent the user acknowledged.
VeilReasons effective(const VeilReasons& active, const VeilAcks& acknowledged);
Toggle toggle(const VeilReasons& active, const VeilAcks& acknowledged);
// The acknowledgements whose reasons are still active.
VeilAcks pruned(const VeilReasons& active, const VeilAcks& acknowledged);
// Ascending by sentence, compared by scalar value after canonical
// composition; equal sentences keep the set's order.
std::vector<VeilReason> sorted(const VeilReasons& reasons);
// "Can't lift the veil: " and the sentences joined with "; ".
QString refusal(const std::vector<VeilReason>& blockers);
// Some reason means others see the screen itself now: a mirrored display, a
// program that records it, or a screen watcher.
bool screenSeen(const std::vector<VeilReason>& reasons);
// The outcome written out: "lifted{1-2-3}", "refused[camera]", "veilOn".
QString describe(const Toggle& outcome);

} // namespace VeilRules
