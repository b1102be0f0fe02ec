#pragma once

#include "privacy/VeilReason.h"

#include <QDateTime>

#include <functional>
#include <vector>

// Veils the notch while a Claude Code session has been working within the
// last 15 minutes, since an agent may then be driving and capturing the
// screen. The reason stands under the veil key "agent" and is re-checked every
// minute, so it drops by itself once the sessions go quiet.
namespace AgentVeil {

using Dates = std::vector<QDateTime>;

// {agentAtWork} when enabled and some working date lies less than 900 s before now.
VeilReasons reasons(const Dates& working, const QDateTime& now, bool enabled);

// The "veil.agent" switch; missing or not a Bool counts as on.
bool enabled();

// Where the dates come from: the `since` of every working session of the AI lane.
void setSource(std::function<Dates()> working);
// Reads the dates, applies them, and follows the source from now on.
void observe();
// The source's sessions changed: observed again on the next turn.
void sessionsChanged();
// Reads the dates again and applies them (after "veil.agent" was flipped).
void refresh();

// A minute's re-check is pending: exactly while the reason stands.
bool recheckPending();

} // namespace AgentVeil
