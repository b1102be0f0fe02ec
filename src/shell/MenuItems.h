#pragma once

#include <QKeySequence>
#include <QString>

#include <vector>

class QMenu;
class QPoint;

// The notch's right-click menu: a pure list of items built from a snapshot
// of the services' states, and the QMenu that shows it. An item whose
// condition does not hold is left out, never disabled. The two permission
// prompts have no Linux counterpart (BlueZ asks no per-application
// permission, and reading other windows needs none), so they never show.
namespace MenuItems {

enum class Kind { settings, mirrorOff, unmute, mute, divider, figures, quit };

struct State
{
    bool mirrorRunning = false; // the camera mirror shows
    bool micHeld = false;       // the microphone mute holds inputs muted
    bool micInUse = false;      // some application captures audio
    bool tovoOn = false;        // the Tovo switch
    bool veiled = false;        // the veil has reasons: names and amounts hidden
};

struct Item
{
    Kind kind = Kind::divider;
    QString label;         // empty for a divider
    QKeySequence shortcut; // the veil's hot key on the figures item
    bool operator==(const Item&) const = default;
};

std::vector<Item> build(const State& state);
// The services' states now.
State snapshot();
// Carries out an item's action.
void run(Kind kind);
// A menu of the items as they stand now, deleted once it closes.
QMenu* menu();
// Shows that menu at a global point.
void popup(const QPoint& at);

} // namespace MenuItems
