#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

// The folder where the shelf's file actions put what they make: one subfolder
// per calendar day under the caches folder, purged at launch of what has not
// changed for a day. Keeps no state: every answer comes from the file system.
namespace ShelfOut {

// ".../com.pendrel.tamrish/out.noindex" in the caches folder, or in the
// temporary folder when there is no caches folder; creates nothing.
QString root();

// A made folder, or the errno that stopped it.
struct Folder
{
    QString path;
    int error = 0;
};

// The day folder of `now` ("yyyy-MM-dd" in local time), created with its
// parents when missing.
Folder folder(const QDateTime& now);

// The path in `folder` where a file named after `name` replaces nothing at
// the moment of the call: "plan.zip", then "plan 2.zip", "plan 3.zip"...
QString free(const QString& name, const QString& folder);
// The name without its last extension ("archive.tar" of "archive.tar.gz").
QString stem(const QString& name);
// The n-th of those candidates, counting "plan.zip" as the first.
QString candidate(const QString& name, const QString& folder, int n);

// Removes the root's entries whose own modification time (a link's, never
// its target's) lies more than 86400 s before `now`, and those whose time
// cannot be read. Swallows every error.
void purge(const QDateTime& now);
// The same with the entries' times read by `modified` (none: unreadable).
using ModTime = std::function<std::optional<double>(const QString& path)>; // s since the epoch
void purge(const QDateTime& now, const ModTime& modified);

} // namespace ShelfOut
