#pragma once

#include <QList>
#include <QSet>

#include <algorithm>

// When a sync of the capture sensors must be followed by a full read. A sync
// only follows lists; the read asks every process what it records, which is
// the costly part while a call keeps the sound server busy.
namespace CaptureRules {

template <typename Id> struct SyncSeen
{
    bool devicesMoved = false; // an input or a camera came or went
    QList<Id> appeared;        // processes followed since the last sync
    QSet<Id> onInput;          // processes that run input now
    QSet<Id> processes;        // every process followed now
    QSet<Id> holders;          // the microphone's holders at the last read
};

// A newly followed process that already runs input sent its notice before
// its listener came; a holder that is gone must leave the wing.
template <typename Id> bool readNeeded(const SyncSeen<Id>& seen)
{
    const bool lateRunner = std::any_of(seen.appeared.begin(), seen.appeared.end(),
                                        [&](const Id& p) { return seen.onInput.contains(p); });
    return seen.devicesMoved || lateRunner || !seen.processes.contains(seen.holders);
}

} // namespace CaptureRules
