#include "settings/ModeRules.h"

#include "base/Defaults.h"

namespace OmbryModes {
namespace {

std::optional<OmbryMode>& currentSlot()
{
    static std::optional<OmbryMode> slot;
    return slot;
}

} // namespace

QString toRaw(OmbryMode mode)
{
    switch (mode) {
    case OmbryMode::simple:
        return QStringLiteral("simple");
    case OmbryMode::full:
        return QStringLiteral("full");
    }
    return QStringLiteral("full");
}

OmbryMode read(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString && value.toString() == QLatin1String("simple"))
        return OmbryMode::simple;
    return OmbryMode::full;
}

OmbryMode current()
{
    auto& slot = currentSlot();
    if (!slot)
        slot = read(Defaults::standard().value(QStringLiteral("ombry.mode")));
    return *slot;
}

void setCurrent(OmbryMode mode)
{
    currentSlot() = mode;
}

void resetCurrent()
{
    currentSlot().reset();
}

} // namespace OmbryModes

namespace ModeRules {

std::vector<Extra> allExtras()
{
    std::vector<Extra> out;
    for (int i = 0; i < extraCount; ++i)
        out.push_back(Extra(i));
    return out;
}

QString toRaw(Extra extra)
{
    switch (extra) {
    case Extra::tovo:
        return QStringLiteral("tovo");
    case Extra::claudeLane:
        return QStringLiteral("claudeLane");
    case Extra::clipboard:
        return QStringLiteral("clipboard");
    case Extra::nearby:
        return QStringLiteral("nearby");
    case Extra::houseEars:
        return QStringLiteral("houseEars");
    case Extra::windowStash:
        return QStringLiteral("windowStash");
    case Extra::notion:
        return QStringLiteral("notion");
    case Extra::wrapped:
        return QStringLiteral("wrapped");
    case Extra::tips:
        return QStringLiteral("tips");
    case Extra::doneWatch:
        return QStringLiteral("doneWatch");
    case Extra::holdWatch:
        return QStringLiteral("holdWatch");
    case Extra::joinPill:
        return QStringLiteral("joinPill");
    case Extra::meetingDrain:
        return QStringLiteral("meetingDrain");
    case Extra::callHelp:
        return QStringLiteral("callHelp");
    case Extra::timers:
        return QStringLiteral("timers");
    case Extra::powerCut:
        return QStringLiteral("powerCut");
    case Extra::devices:
        return QStringLiteral("devices");
    case Extra::veil:
        return QStringLiteral("veil");
    case Extra::phone:
        return QStringLiteral("phone");
    }
    return {};
}

std::optional<Extra> extraFromRaw(const QString& raw)
{
    for (const Extra e : allExtras())
        if (toRaw(e) == raw)
            return e;
    return std::nullopt;
}

const std::set<Extra>& fullOnly()
{
    static const std::set<Extra> set{Extra::tovo,      Extra::claudeLane, Extra::clipboard,
                                     Extra::nearby,    Extra::houseEars,  Extra::windowStash,
                                     Extra::notion,    Extra::wrapped,    Extra::tips,
                                     Extra::doneWatch, Extra::holdWatch};
    return set;
}

const std::set<Extra>& onDemand()
{
    static const std::set<Extra> set{Extra::doneWatch, Extra::holdWatch};
    return set;
}

Plan plan(OmbryMode from, OmbryMode to)
{
    Plan p;
    if (from == to)
        return p;
    p.writes = {QStringLiteral("ombry.mode")};
    for (const Extra e : allExtras()) {
        if (!fullOnly().count(e))
            continue;
        if (to == OmbryMode::simple)
            p.stop.push_back(e);
        else if (!onDemand().count(e))
            p.start.push_back(e);
    }
    return p;
}

QString line(OmbryMode mode)
{
    switch (mode) {
    case OmbryMode::simple:
        return QStringLiteral(
            "What's playing and what's live — calls, timers, the volume. Nothing else.");
    case OmbryMode::full:
        return QStringLiteral("Everything: Today, Shelf, and every tool under All.");
    }
    return {};
}

QString settingsPath(OmbryMode mode)
{
    switch (mode) {
    case OmbryMode::simple:
        return QStringLiteral("Open the notch, then Settings beside the camera");
    case OmbryMode::full:
        return QStringLiteral("Open the notch, then All → Settings");
    }
    return {};
}

QStringList ownKeys(Extra extra)
{
    switch (extra) {
    case Extra::tovo:
        return {QStringLiteral("tovo.on")};
    case Extra::clipboard:
        return {QStringLiteral("clip.on"), QStringLiteral("lens.translate"),
                QStringLiteral("lens.money")};
    case Extra::nearby:
        return {QStringLiteral("nearby.on")};
    case Extra::houseEars:
        return {QStringLiteral("ears.on")};
    case Extra::windowStash:
        return {QStringLiteral("stash.on")};
    case Extra::wrapped:
        return {QStringLiteral("wrapped.on")};
    case Extra::tips:
        return {QStringLiteral("tips.on")};
    case Extra::meetingDrain:
        return {QStringLiteral("drain.on")};
    case Extra::callHelp:
        return {QStringLiteral("calls.meter"), QStringLiteral("calls.name"),
                QStringLiteral("calls.subtitles"), QStringLiteral("calls.todos")};
    case Extra::claudeLane:
    case Extra::notion:
    case Extra::doneWatch:
    case Extra::holdWatch:
    case Extra::joinPill:
    case Extra::timers:
    case Extra::powerCut:
    case Extra::devices:
    case Extra::veil:
    case Extra::phone:
        return {};
    }
    return {};
}

bool allows(Extra extra, OmbryMode mode)
{
    return mode == OmbryMode::full || !fullOnly().count(extra);
}

bool allows(Extra extra)
{
    return allows(extra, OmbryModes::current());
}

bool catchesFiles(OmbryMode mode, bool catchSwitch)
{
    return mode == OmbryMode::full && catchSwitch;
}

bool pages(OmbryMode mode)
{
    return mode == OmbryMode::full;
}

} // namespace ModeRules
