#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Runs a command-line tool with a time limit. It blocks the calling thread
// for as long as the tool runs, so it is never called on the GUI thread.
namespace WidgetShell {

struct Result
{
    int status = 0;
    QString out; // standard output as UTF-8, bad bytes as U+FFFD

    bool operator==(const Result&) const = default;
};

// The tool at `path` with `args` (no shell), standard input from /dev/null
// and standard error dropped, in a process group of its own. None when it
// cannot start, ends by a signal or outlives `timeout` seconds: the whole
// group then gets SIGTERM and, half a second later, SIGKILL. When the tool
// exits while a child of its own still holds the output open, the result
// comes at once with what was read, and that child is killed.
std::optional<Result> run(const QString& path, const QStringList& args, double timeout);

} // namespace WidgetShell
