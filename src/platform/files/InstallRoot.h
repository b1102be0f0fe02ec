#pragma once

#include <QString>

#include <optional>

// An install root stands for the application bundle: the folder holding the
// running executable when it also holds a valid bundle.json.
namespace InstallRoot {

// What a root's bundle.json says: one JSON object of strings.
struct Bundle
{
    QString identifier;   // "CFBundleIdentifier"
    QString executable;   // "CFBundleExecutable": a plain file name in the root
    QString shortVersion; // "CFBundleShortVersionString"
    QString version;      // "CFBundleVersion": decimal
    bool operator==(const Bundle&) const = default;
};

// The bundle.json text read strictly; none when a value is not a string, a
// required key is missing, the executable is no plain file name or the
// version is not decimal.
std::optional<Bundle> parse(const QByteArray& json);
// `root`/bundle.json read and parsed.
std::optional<Bundle> read(const QString& root);

// The running program, worked out once: after an update has swapped the
// root, the executable's link points elsewhere, so later reads would lie.
struct Running
{
    QString executable; // the running executable's path
    QString root;       // its folder when that is an install root; empty otherwise
};
// Computes the answer on its first call; call it at launch.
const Running& running();

} // namespace InstallRoot
