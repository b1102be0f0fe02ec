#include "Tovo/health/Git.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QUrl>

#include <sys/types.h>
#include <unistd.h>

#include <csignal>
#include <optional>

namespace Git {
namespace {

qint64 millis(double seconds)
{
    return static_cast<qint64>(seconds * 1000);
}

QProcessEnvironment quietEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    env.insert(QStringLiteral("GIT_ASKPASS"), QStringLiteral("/usr/bin/false"));
    env.insert(QStringLiteral("SSH_ASKPASS"), QStringLiteral("/usr/bin/false"));
    return env;
}

Out start(const Tools& tools, const RunRequest& request)
{
    return tools.runner ? tools.runner(request) : run(request);
}

// Only the allowed transports: the address can reach neither ext:: nor a
// local path unless the caller allowed file.
QStringList protocolOptions(const QStringList& schemes)
{
    QStringList args = {QStringLiteral("-c"), QStringLiteral("protocol.allow=never")};
    for (const QString& scheme : schemes)
        args << QStringLiteral("-c") << QStringLiteral("protocol.%1.allow=always").arg(scheme);
    return args;
}

Out git(const Tools& tools, const QString& mirror, const QStringList& args, double limit)
{
    return start(tools, {.program = tools.git,
                         .args = protocolOptions(tools.schemes) + args,
                         .cwd = QFileInfo(mirror).absolutePath(),
                         .timeout = limit});
}

} // namespace

Out run(const RunRequest& request)
{
    QProcess process;
    process.setProgram(request.program);
    process.setArguments(request.args);
    if (!request.cwd.isEmpty())
        process.setWorkingDirectory(request.cwd);
    process.setProcessEnvironment(quietEnvironment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    // its own group, so that the limit reaches helpers that keep the pipe open
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    LineBuffer buffer(request.line);
    process.start();
    if (!process.waitForStarted(-1))
        return {.code = -1, .text = process.errorString()};

    const pid_t group = static_cast<pid_t>(process.processId());
    const QDeadlineTimer limit(millis(request.timeout));
    std::optional<QDeadlineTimer> killAt;
    while (process.state() != QProcess::NotRunning) {
        process.waitForFinished(100);
        buffer.feed(process.readAll());
        if (!killAt && limit.hasExpired()) {
            ::kill(-group, SIGTERM);
            killAt = QDeadlineTimer(millis(request.grace));
        } else if (killAt && killAt->hasExpired()) {
            ::kill(-group, SIGKILL);
            killAt = QDeadlineTimer(QDeadlineTimer::Forever);
        }
    }
    buffer.feed(process.readAll());
    if (killAt)
        ::kill(-group, SIGKILL); // whatever of the group outlived the child
    return {.code = process.exitCode(), .text = buffer.all()};
}

bool acceptedURL(const QString& url, const QStringList& schemes)
{
    if (url.isEmpty() || url.startsWith(QLatin1Char('-')))
        return false;
    for (const QChar c : url)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    const qsizetype mark = url.indexOf(QStringLiteral("://"));
    if (mark > 0) {
        const QUrl parsed(url, QUrl::StrictMode);
        if (!parsed.isValid() || !schemes.contains(parsed.scheme().toLower()))
            return false;
        return parsed.scheme() == QStringLiteral("file") ? !parsed.path().isEmpty()
                                                         : !parsed.host().isEmpty();
    }
    static const QRegularExpression scp(
        QStringLiteral("^[A-Za-z0-9._~][A-Za-z0-9._~-]*@[A-Za-z0-9][A-Za-z0-9.-]*:[^:].*$"));
    return schemes.contains(QStringLiteral("ssh")) && scp.match(url).hasMatch();
}

Result<QString> updateMirror(const QString& url, const QString& mirror, const Tools& tools)
{
    if (!acceptedURL(url, tools.schemes))
        return GitError{
            QStringLiteral("git could not copy main: the repository address is not accepted")};
    QDir().mkpath(QFileInfo(mirror).absolutePath());

    if (!QFileInfo::exists(mirror + QStringLiteral("/HEAD"))) {
        const Out clone = git(tools, mirror,
                              {QStringLiteral("clone"), QStringLiteral("--bare"),
                               QStringLiteral("--filter=blob:none"), QStringLiteral("--no-tags"),
                               QStringLiteral("--"), url, mirror},
                              300);
        if (clone.code != 0)
            return GitError{QStringLiteral("git could not copy main: ") + last(clone.text)};
    }
    const Out fetch =
        git(tools, mirror,
            {QStringLiteral("-C"), mirror, QStringLiteral("fetch"), QStringLiteral("--quiet"),
             QStringLiteral("--filter=blob:none"), QStringLiteral("--no-tags"),
             QStringLiteral("--"), url, QStringLiteral("+refs/heads/main:refs/heads/main")},
            120);
    if (fetch.code != 0)
        return GitError{QStringLiteral("git could not read main: ") + last(fetch.text)};

    const Out head = git(tools, mirror,
                         {QStringLiteral("-C"), mirror, QStringLiteral("rev-parse"),
                          QStringLiteral("refs/heads/main")},
                         10);
    const QString commit = head.text.trimmed();
    if (head.code != 0 || commit.isEmpty())
        return GitError{QStringLiteral("main has no head")};
    return commit;
}

Result<QStringList> changed(const QString& served, const QString& head, const QString& mirror,
                            const Tools& tools)
{
    static const QRegularExpression commitId(QStringLiteral("^[0-9a-fA-F]{7,40}$"));
    if (!commitId.match(served).hasMatch())
        return GitError{QStringLiteral("not a commit: ") + served};
    if (head.startsWith(served) || served.startsWith(head))
        return QStringList{};

    // renames would fetch blobs into the blob-less mirror; quoted paths would
    // miss their prefixes
    const Out diff =
        git(tools, mirror,
            {QStringLiteral("-c"), QStringLiteral("core.quotePath=false"), QStringLiteral("-C"),
             mirror, QStringLiteral("diff"), QStringLiteral("--no-renames"),
             QStringLiteral("--name-only"), served, head, QStringLiteral("--")},
            60);
    if (diff.code != 0)
        return GitError{QStringLiteral("commit ") + served.left(7) +
                        QStringLiteral(" is not on main")};
    return diff.text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString last(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QStringLiteral("no output") : lines.last();
}

} // namespace Git
