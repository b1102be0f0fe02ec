#include "privacy/VeilReason.h"

#include <QHashFunctions>

namespace {

std::strong_ordering order(const QString& a, const QString& b)
{
    const int c = a.compare(b);
    return c < 0 ? std::strong_ordering::less
                 : (c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
}

} // namespace

QString VeilReason::sentence() const
{
    switch (kind) {
    case Kind::manual:
        return QStringLiteral("Veiled by hand (⌃⌥V)");
    case Kind::mirroring:
        return QStringLiteral("A display is mirroring this screen");
    case Kind::reconfiguring:
        return QStringLiteral("Displays are changing");
    case Kind::untrustedDisplay:
        return QStringLiteral("Another display is connected: ") + name;
    case Kind::camera:
        return QStringLiteral("The camera is on");
    case Kind::meetingMic:
        return app + QStringLiteral(" is using the microphone");
    case Kind::screenWatcher:
        return QStringLiteral("This screen is being shared");
    case Kind::recorder:
        return app + QStringLiteral(" can record the screen");
    case Kind::buyerMeeting:
        return QStringLiteral("A buyer meeting is on the calendar");
    case Kind::locked:
        return QStringLiteral("The computer is locked");
    case Kind::agentAtWork:
        return QStringLiteral("Claude Code is at work — it can take screenshots");
    }
    return {};
}

QString VeilReason::describe() const
{
    switch (kind) {
    case Kind::manual:
        return QStringLiteral("manual");
    case Kind::mirroring:
        return QStringLiteral("mirroring");
    case Kind::reconfiguring:
        return QStringLiteral("reconfiguring");
    case Kind::untrustedDisplay:
        return QStringLiteral("untrustedDisplay(") + id + QStringLiteral(", ") + name + u')';
    case Kind::camera:
        return QStringLiteral("camera");
    case Kind::meetingMic:
        return QStringLiteral("meetingMic(") + app + u')';
    case Kind::screenWatcher:
        return QStringLiteral("screenWatcher");
    case Kind::recorder:
        return QStringLiteral("recorder(") + app + u')';
    case Kind::buyerMeeting:
        return QStringLiteral("buyerMeeting");
    case Kind::locked:
        return QStringLiteral("locked");
    case Kind::agentAtWork:
        return QStringLiteral("agentAtWork");
    }
    return {};
}

std::strong_ordering VeilReason::operator<=>(const VeilReason& other) const
{
    if (const auto c = kind <=> other.kind; c != 0)
        return c;
    if (const auto c = order(id, other.id); c != 0)
        return c;
    if (const auto c = order(name, other.name); c != 0)
        return c;
    return order(app, other.app);
}

size_t qHash(const VeilReason& reason, size_t seed)
{
    return qHashMulti(seed, int(reason.kind), reason.id, reason.name, reason.app);
}
