#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The services the server runs, in the order of the beads. The raw value is
// the key of the deploy record and the one word a remote deploy sends.
enum class DeployTarget { app, kesh, assistant, clients };

namespace DeployTargets {
inline constexpr DeployTarget all[] = {DeployTarget::app, DeployTarget::kesh,
                                       DeployTarget::assistant, DeployTarget::clients};
QString raw(DeployTarget target);
std::optional<DeployTarget> fromRaw(const QString& raw);
QString label(DeployTarget target);
} // namespace DeployTargets

inline size_t qHash(DeployTarget target, size_t seed = 0)
{
    return ::qHash(static_cast<int>(target), seed);
}

struct Bead
{
    struct Waiting
    {
        int files = 0; // never 0
        bool operator==(const Waiting&) const = default;
    };
    struct Unknown
    {
        QString why; // for the user
        bool operator==(const Unknown&) const = default;
    };
    struct Live
    {
        bool operator==(const Live&) const = default;
    };
    using State = std::variant<Waiting, Unknown, Live>;

    DeployTarget target = DeployTarget::app;
    State state = Live{};
    std::optional<QString> served; // as the deploy record gives it

    bool operator==(const Bead&) const = default;
};

// Which services a changed file belongs to, by folder prefix; the first
// prefix that matches decides.
namespace DeployMap {
QSet<DeployTarget> targets(const QString& path);
QStringList waiting(const QStringList& paths, DeployTarget target);
} // namespace DeployMap
