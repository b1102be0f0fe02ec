#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <set>
#include <vector>

// The two modes: Full is the whole application; Simple keeps what plays and
// what is live (calls, timers, the volume).
enum class OmbryMode { simple, full };

namespace OmbryModes {
inline constexpr std::array<OmbryMode, 2> all{OmbryMode::simple, OmbryMode::full};
QString toRaw(OmbryMode mode);
// Only the exact string "simple" is Simple; anything else, absent included, is Full.
OmbryMode read(const QVariant& value);
// The mode in force, read from "ombry.mode" on first use; written only by ModeModel.
OmbryMode current();
void setCurrent(OmbryMode mode);
void resetCurrent(); // tests: read the setting again on next use
} // namespace OmbryModes

namespace ModeRules {

// The background features a mode starts or stops, in case order.
enum class Extra {
    tovo,
    claudeLane,
    clipboard,
    nearby,
    houseEars,
    windowStash,
    notion,
    wrapped,
    tips,
    doneWatch,
    holdWatch,
    joinPill,
    meetingDrain,
    callHelp,
    timers,
    powerCut,
    devices,
    veil,
    phone,
};
inline constexpr int extraCount = 19;
std::vector<Extra> allExtras();
QString toRaw(Extra extra);
std::optional<Extra> extraFromRaw(const QString& raw);

const std::set<Extra>& fullOnly();
const std::set<Extra>& onDemand();

struct Plan
{
    std::vector<Extra> stop;
    std::vector<Extra> start;
    QStringList writes;
    bool operator==(const Plan&) const = default;
};

Plan plan(OmbryMode from, OmbryMode to);
QString line(OmbryMode mode);
QString settingsPath(OmbryMode mode);
QStringList ownKeys(Extra extra);
// Whether the mode in force lets the extra start.
bool allows(Extra extra);
bool allows(Extra extra, OmbryMode mode);

// Whether files dragged to the notch are caught (droplet, inhale, open, drop):
// only in Full, and there as the shelf's own switch says.
bool catchesFiles(OmbryMode mode, bool catchSwitch);
// Whether the pager moves between Home and the Shelf: the Shelf is Full's only.
bool pages(OmbryMode mode);

} // namespace ModeRules
