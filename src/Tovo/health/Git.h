#pragma once

#include "Tovo/health/LineBuffer.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

struct GitError
{
    QString message; // for the user
    bool operator==(const GitError&) const = default;
};

// git and ssh as child processes, never through a shell, in an environment
// where no tool can stop to ask for a password. Every call blocks its thread.
namespace Git {

struct Out
{
    int code = -1; // termination status; -1 when the child could not start
    QString text;  // merged output, or why the child could not start
};

struct RunRequest
{
    QString program; // absolute path
    QStringList args;
    QString cwd; // empty: this process's folder
    double timeout = 60;
    LineBuffer::Handler line;
    double grace = 5; // seconds between SIGTERM and SIGKILL at the limit
};

using Runner = std::function<Out(const RunRequest&)>;

// What the mirror code runs, and which transports a repository address may
// name. Tests swap the program and the runner, and allow file for their own
// repository.
struct Tools
{
    QString git = QStringLiteral("/usr/bin/git");
    QStringList schemes = {QStringLiteral("https"), QStringLiteral("ssh")};
    Runner runner; // empty: Git::run
};

template <class T> using Result = std::variant<T, GitError>;

Out run(const RunRequest& request);

// An https:// or ssh:// address (or another allowed scheme), or user@host:path.
bool acceptedURL(const QString& url, const QStringList& schemes);

// Clones main into a bare, blob-less mirror when there is none, fetches it and
// gives its commit id.
Result<QString> updateMirror(const QString& url, const QString& mirror, const Tools& tools = {});

// The paths changed between the served commit and main.
Result<QStringList> changed(const QString& served, const QString& head, const QString& mirror,
                            const Tools& tools = {});

// The last non-empty line, or "no output".
QString last(const QString& text);

} // namespace Git
