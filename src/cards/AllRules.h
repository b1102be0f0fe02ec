#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The All card's rules: every tool and the notch's own items, in groups by
// the moment they serve.
namespace AllRules {

enum class Moment { day, call, screen, around, tovo };

// "Your day", "On a call", "Screen", "Around you", "TOVO".
QString title(Moment moment);

struct Group
{
    Moment moment;
    QStringList items;

    bool operator==(const Group&) const = default;
};

struct Options
{
    bool callLive = false;   // a call is live: its own items lead the call group
    bool tovoOn = false;     // the Tovo switch: the tovo group exists
    bool tovoRow = false;    // the TOVO word does not fit: its figures are a tile
    bool claudeCode = false; // Claude Code is used here: the "Claude" tile
};

// The groups in the order day, call, screen, around, tovo.
std::vector<Group> groups(const Options& options);
// During a call the items that refuse a call ("Mirror") are dropped.
QStringList shownNow(const QStringList& items, bool callLive);
// The raw value of the deck card an item opens ("Timer" → "timer",
// "This call" → "call", "TOVO figures" → "tovo"); none for every other item.
std::optional<QString> card(const QString& item);
// The tools kept in the shelf rather than in All.
const QSet<QString>& inShelf();
// The tools whose answer shows under the camera, so their tap steps the
// open notch aside.
const QSet<QString>& underCamera();

} // namespace AllRules
