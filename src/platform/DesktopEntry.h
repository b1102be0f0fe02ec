#pragma once

#include <QString>

// The desktop entries (".desktop" files) installed for the user and the
// system, as the freedesktop menu finds them.
namespace DesktopEntry {

// The "Name" of the entry with that id ("org.gnome.TextEditor"), read from its
// [Desktop Entry] group; empty when no such entry is installed or it has none.
QString name(const QString& id);

// Whether the desktop names an application for a URL scheme
// (`xdg-mime query default x-scheme-handler/<scheme>`); false without an
// answer. Blocking, bounded.
bool handlesScheme(const QString& scheme);

} // namespace DesktopEntry
