#include "Desk/widgets/WidgetShell.h"

#include <QProcess>

#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <limits>

namespace WidgetShell {
namespace {

constexpr int kGraceMs = 500; // between SIGTERM and SIGKILL at the limit

int millis(double seconds)
{
    if (!(seconds > 0))
        return 0;
    return int(std::min(std::llround(seconds * 1000), qint64(std::numeric_limits<int>::max())));
}

} // namespace

std::optional<Result> run(const QString& path, const QStringList& args, double timeout)
{
    QProcess process;
    process.setProgram(path);
    process.setArguments(args);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // its own group, so the limit reaches whatever the tool started
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1))
        return std::nullopt;
    const pid_t group = pid_t(process.processId());
    // never 0 or 1: kill(0) and kill(-1) would reach this program's own group and every process
    const auto signalGroup = [group](int sig) {
        if (group > 1)
            ::kill(-group, sig);
    };

    // returns when the tool itself exits, even while its children hold the pipe
    const bool ended = process.waitForFinished(millis(timeout));
    if (!ended) {
        signalGroup(SIGTERM);
        if (!process.waitForFinished(kGraceMs)) {
            signalGroup(SIGKILL);
            process.waitForFinished(-1);
        }
    }
    signalGroup(SIGKILL);
    if (!ended || process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return Result{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput())};
}

} // namespace WidgetShell
