#pragma once

#include <QFuture>
#include <QString>

#include <functional>

// The platform watchers that poll after each good pulse of the live loop,
// with the cycle's token, one after the other. A slot stays empty, and its
// watcher is skipped, until that watcher's own feature fills it.
struct LiveWatchers
{
    using Poll = std::function<QFuture<void>(const QString& token)>;

    Poll leads;    // the leads watcher: new leads become pills
    Poll events;   // the platform's events since the watcher's cursor
    Poll missions; // the AI lane's missions; polled only with the "missions" feature
};
