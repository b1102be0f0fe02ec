#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The contract with Claude Code: the hooks block the user pastes into its
// settings, the one command that block runs, and the terminal table.
namespace ClaudeHooks {

// The hook command, one line of POSIX shell: it writes the event, with the
// terminal and the time, as a hidden file of the drop folder and renames it
// "<seconds>-<pid>.json"; it always ends with status 0.
extern const char command[];
// The tail of the drop folder that only the pasted command holds.
inline constexpr char dropTail[] = "com.pendrel.tamrish/claude";

// An item named ".claude" is in the home folder; worked out once per run.
bool claudeCodeHere();
// The six hook events, in the block's order.
const QStringList& events();
// The block: {"hooks": {...}} pretty-printed with sorted keys and "/" left
// as it is; empty when it cannot be made.
QString block();
// Claude Code's settings file holds the drop folder's tail; false when the
// file is missing or not UTF-8.
bool installed();
// The application identifier of a TERM_PROGRAM value, matched exactly.
std::optional<QString> bundle(const std::optional<QString>& term);

// Claude Code's user settings file, in the home folder.
QString settingsFile();

} // namespace ClaudeHooks
