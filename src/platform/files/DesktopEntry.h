#pragma once

#include <QString>

#include <optional>

// The desktop entries (".desktop" files): finding the installed ones as the
// freedesktop menu does, and writing Ombry's own.
namespace DesktopEntry {

// The "Name" of the entry with that id ("org.gnome.TextEditor"), read from its
// [Desktop Entry] group; empty when no such entry is installed or it has none.
QString name(const QString& id);

// Whether the desktop names an application for a URL scheme
// (`xdg-mime query default x-scheme-handler/<scheme>`); false without an
// answer. Blocking, bounded.
bool handlesScheme(const QString& scheme);
// The id of the installed music player to open when none runs: the desktop's
// default application for audio files (its mimeapps.list) when that one is
// installed, else the first by id of the entries in the Audio and Player
// categories; empty when no music player is installed.
QString musicPlayer();
// The "Exec" value that runs `program` with no arguments: the path in double
// quotes with `"`, `` ` ``, `$` and `\` escaped, the string escapes on top and
// `%` doubled, so that no character of the path changes the command. None
// when the path holds a control character, which an entry cannot carry.
std::optional<QString> execValue(const QString& program);
// The program an "Exec" value runs, undoing those rules; none when the value
// is malformed or empty.
std::optional<QString> execProgram(const QString& value);

// Writes an application entry at `path`, whole or not at all: Type=Application,
// Name, Comment and Categories when given, Icon, the Exec that runs
// `program` and Terminal=false; false, with nothing written,
// when the program's path cannot be carried or the file cannot be saved.
struct Application
{
    QString name;
    QString icon;
    QString program;
    QString comment;    // empty: none
    QString categories; // "Utility;"; empty: none
};
bool write(const QString& path, const Application& app);

// Opening at login: $XDG_CONFIG_HOME/autostart/com.pendrel.tamrish.desktop
// (~/.config when XDG_CONFIG_HOME is unset or not absolute).
QString autostartPath();
// Writes the entry that starts `program` at login; false when nothing could
// be written (a path no entry can hold, a folder that refuses the file).
bool registerAutostart(const QString& program);
// Removes the entry; true when none is left.
bool unregisterAutostart();
// Whether the desktop starts `program` at login: the entry exists, is not
// hidden or switched off, and its Exec names that program.
bool autostartEnabled(const QString& program);

} // namespace DesktopEntry
