#include "Tovo/health/DeployMap.h"

namespace DeployTargets {

QString raw(DeployTarget target)
{
    switch (target) {
    case DeployTarget::app:
        return QStringLiteral("app");
    case DeployTarget::kesh:
        return QStringLiteral("kesh");
    case DeployTarget::assistant:
        return QStringLiteral("assistant");
    case DeployTarget::clients:
        return QStringLiteral("clients");
    }
    return {};
}

std::optional<DeployTarget> fromRaw(const QString& word)
{
    for (const DeployTarget target : all)
        if (raw(target) == word)
            return target;
    return std::nullopt;
}

QString label(DeployTarget target)
{
    switch (target) {
    case DeployTarget::app:
        return QStringLiteral("Tovo app");
    case DeployTarget::kesh:
        return QStringLiteral("Kesh");
    case DeployTarget::assistant:
        return QStringLiteral("AI assistant");
    case DeployTarget::clients:
        return QStringLiteral("Client portal");
    }
    return {};
}

} // namespace DeployTargets

namespace DeployMap {
namespace {

struct Prefix
{
    const char* path;
    QSet<DeployTarget> targets;
};

// the assistant lies inside the server folder, so it comes first
const Prefix kPrefixes[] = {
    {"tovo-platform/server/agents/", {DeployTarget::assistant}},
    {"tovo-platform/server/", {DeployTarget::kesh}},
    {"tovo-platform/app/", {DeployTarget::app, DeployTarget::clients}},
    {"client-portal/", {DeployTarget::clients}},
};

} // namespace

QSet<DeployTarget> targets(const QString& path)
{
    for (const Prefix& prefix : kPrefixes)
        if (path.startsWith(QLatin1String(prefix.path)))
            return prefix.targets;
    return {};
}

QStringList waiting(const QStringList& paths, DeployTarget target)
{
    QStringList out;
    for (const QString& path : paths)
        if (targets(path).contains(target))
            out.append(path);
    return out;
}

} // namespace DeployMap
