#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <vector>

// The one list of the notch's tools. The features each tool opens sit above
// this folder, so a tool's action runs what the feature registered under the
// tool's name (pills/ToolActions); a tool without one keeps its place and
// does nothing.
namespace ToolsCard {

struct Tool
{
    QString id;                   // the name as shown; also its identity in lists
    QString icon;                 // symbol name
    QColor color;                 // the tile's colour
    bool tovo = false;            // hidden while the Tovo switch is off
    std::function<void()> action; // what a tap does
};

// The 21 tools in their fixed order, built once.
const std::vector<Tool>& all();
// The tools of `all`, in order, without the Tovo tools unless `tovoOn` and
// without "Claude" unless Claude Code is used here.
std::vector<Tool> shown(bool tovoOn, bool claudeCode);
// The tool named `id`; none for a name that is no tool.
const Tool* tool(const QString& id);

} // namespace ToolsCard
