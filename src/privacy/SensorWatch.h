#pragma once

#include <QList>
#include <QSet>

// What to start and stop following when a list of objects changes.
namespace SensorWatch {

template <typename Id> struct Plan
{
    QList<Id> add;    // in `now`, not yet watched
    QList<Id> remove; // watched, no longer in `now`
};

// Both lists in no particular order; an id listed twice in `now` is added once.
template <typename Id> Plan<Id> plan(const QSet<Id>& watched, const QList<Id>& now)
{
    Plan<Id> p;
    QSet<Id> current;
    for (const Id& id : now) {
        if (current.contains(id))
            continue;
        current.insert(id);
        if (!watched.contains(id))
            p.add.append(id);
    }
    for (const Id& id : watched)
        if (!current.contains(id))
            p.remove.append(id);
    return p;
}

} // namespace SensorWatch
