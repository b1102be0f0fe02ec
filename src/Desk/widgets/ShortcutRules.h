#pragma once

#include <QString>
#include <QStringList>

// The shortcut names the tool lists and the choice of favourites.
namespace ShortcutRules {

inline constexpr int kMaxFavorites = 4;

// One name a line, trimmed of spaces and tabs, each once (the first stays),
// sorted without regard to case in the user's locale; equal ones keep their order.
QStringList parse(const QString& text);
// A name among the favourites is taken out (every copy); a new one is added
// at the end while fewer than four are chosen, else nothing changes.
QStringList toggle(const QString& name, const QStringList& favorites);

} // namespace ShortcutRules
