#include "Tovo/health/HealthChecks.h"

#include "Tovo/health/DeployMap.h"
#include "Tovo/health/Git.h"
#include "Tovo/health/NetLinks.h"

#include <QSet>
#include <QStringList>

#include <utility>
#include <vector>

namespace HealthChecks {

void verdicts(const SelfTest::Reporter& report)
{
    const NetLinks a{.local = true, .internet = true, .dns = true, .tailscale = false};
    const NetLinks b{.local = true,
                     .internet = true,
                     .dns = true,
                     .tailscale = true,
                     .server = true,
                     .kesh = true};
    const NetLinks c{.local = true,
                     .internet = false,
                     .dns = true,
                     .tailscale = true,
                     .server = true,
                     .kesh = true};
    const QString sa = LinkVerdict::sentence(a);
    const QString sb = LinkVerdict::sentence(b);
    const QString sc = LinkVerdict::sentence(c);
    report(QStringLiteral("health: the first broken link is said, all green says so"),
           sa.contains(QStringLiteral("Tailscale is off")) &&
               sb.startsWith(QStringLiteral("Everything answers")) &&
               sc.contains(QStringLiteral("past the router")),
           sa + QStringLiteral(" | ") + sb);
}

void deploy(const SelfTest::Reporter& report)
{
    using T = DeployTarget;
    const std::vector<std::pair<QString, QSet<T>>> landing = {
        {QStringLiteral("tovo-platform/server/notch.js"), {T::kesh}},
        {QStringLiteral("tovo-platform/server/agents/src/agent.js"), {T::assistant}},
        {QStringLiteral("tovo-platform/app/app.js"), {T::app, T::clients}},
        {QStringLiteral("client-portal/lib/ui.js"), {T::clients}},
        {QStringLiteral("CLAUDE.md"), {}},
        {QStringLiteral("brisel-mac/build.sh"), {}},
    };
    bool landed = true;
    for (const auto& [path, want] : landing) {
        if (DeployMap::targets(path) != want) {
            landed = false;
            break;
        }
    }
    report(QStringLiteral("deploy: each path lands where it is built — the app also feeds the "
                          "portal, docs feed nothing"),
           landed, QString());

    const QStringList changed = {QStringLiteral("CLAUDE.md"),
                                 QStringLiteral("tovo-platform/server/auth.js"),
                                 QStringLiteral("client-portal/x.js")};
    report(QStringLiteral("deploy: what waits for Kesh"),
           DeployMap::waiting(changed, T::kesh) ==
               QStringList{QStringLiteral("tovo-platform/server/auth.js")},
           QString());

    // a runner that refuses, so that a slip past the commit test still fails
    // without starting git
    bool started = false;
    const Git::Tools tools{.runner = [&started](const Git::RunRequest&) {
        started = true;
        return Git::Out{};
    }};
    const auto refused = Git::changed(QStringLiteral("; rm -rf ~"), QStringLiteral("abc1234"),
                                      QStringLiteral("/nonexistent"), tools);
    report(
        QStringLiteral("deploy: a served commit that is not a commit is refused before git runs"),
        std::holds_alternative<GitError>(refused) && !started, QString());
}

} // namespace HealthChecks
