#include "privacy/VeilRules.h"

#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>

namespace VeilRules {

namespace {

const QString kAgent = QStringLiteral("agent");

// The key that acknowledges a reason; none for a reason that cannot be lifted so.
std::optional<QString> ackKey(const VeilReason& r)
{
    switch (r.kind) {
    case VeilReason::Kind::untrustedDisplay:
        return r.id;
    case VeilReason::Kind::agentAtWork:
        return kAgent;
    case VeilReason::Kind::manual:
    case VeilReason::Kind::mirroring:
    case VeilReason::Kind::reconfiguring:
    case VeilReason::Kind::camera:
    case VeilReason::Kind::meetingMic:
    case VeilReason::Kind::screenWatcher:
    case VeilReason::Kind::recorder:
    case VeilReason::Kind::buyerMeeting:
    case VeilReason::Kind::locked:
        return std::nullopt;
    }
    return std::nullopt;
}

bool liftable(const VeilReason& r)
{
    return r.kind == VeilReason::Kind::manual || r.kind == VeilReason::Kind::untrustedDisplay ||
           r.kind == VeilReason::Kind::agentAtWork;
}

} // namespace

VeilReasons effective(const VeilReasons& active, const VeilAcks& acknowledged)
{
    VeilReasons out;
    for (const VeilReason& r : active) {
        const std::optional<QString> key = ackKey(r);
        if (!key || !acknowledged.contains(*key))
            out.insert(r);
    }
    return out;
}

Toggle toggle(const VeilReasons& active, const VeilAcks& acknowledged)
{
    const VeilReasons inForce = effective(active, acknowledged);
    if (inForce.empty())
        return VeilOn{};
    VeilReasons blockers;
    for (const VeilReason& r : inForce)
        if (!liftable(r))
            blockers.insert(r);
    if (!blockers.empty())
        return Refused{sorted(blockers)};
    VeilAcks ack = acknowledged;
    for (const VeilReason& r : inForce)
        if (const std::optional<QString> key = ackKey(r))
            ack.insert(*key);
    return Lifted{ack};
}

VeilAcks pruned(const VeilReasons& active, const VeilAcks& acknowledged)
{
    VeilAcks meaningful;
    for (const VeilReason& r : active)
        if (const std::optional<QString> key = ackKey(r))
            meaningful.insert(*key);
    VeilAcks out;
    std::set_intersection(acknowledged.begin(), acknowledged.end(), meaningful.begin(),
                          meaningful.end(), std::inserter(out, out.end()));
    return out;
}

std::vector<VeilReason> sorted(const VeilReasons& reasons)
{
    struct Keyed
    {
        QList<uint> key; // scalar values of the composed sentence
        VeilReason reason;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(reasons.size());
    for (const VeilReason& r : reasons)
        keyed.push_back({r.sentence().normalized(QString::NormalizationForm_C).toUcs4(), r});
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<VeilReason> out;
    out.reserve(keyed.size());
    for (Keyed& k : keyed)
        out.push_back(std::move(k.reason));
    return out;
}

QString refusal(const std::vector<VeilReason>& blockers)
{
    QStringList sentences;
    for (const VeilReason& r : blockers)
        sentences << r.sentence();
    return QStringLiteral("Can't lift the veil: ") + sentences.join(QStringLiteral("; "));
}

QString describe(const Toggle& outcome)
{
    if (const auto* lifted = std::get_if<Lifted>(&outcome)) {
        QStringList keys(lifted->ack.begin(), lifted->ack.end());
        return QStringLiteral("lifted{") + keys.join(QStringLiteral(", ")) + u'}';
    }
    if (const auto* refused = std::get_if<Refused>(&outcome)) {
        QStringList names;
        for (const VeilReason& r : refused->reasons)
            names << r.describe();
        return QStringLiteral("refused[") + names.join(QStringLiteral(", ")) + u']';
    }
    return QStringLiteral("veilOn");
}

bool screenSeen(const std::vector<VeilReason>& reasons)
{
    return std::any_of(reasons.begin(), reasons.end(), [](const VeilReason& r) {
        using K = VeilReason::Kind;
        return r.kind == K::mirroring || r.kind == K::recorder || r.kind == K::screenWatcher;
    });
}

} // namespace VeilRules
