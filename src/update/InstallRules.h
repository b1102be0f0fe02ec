#pragma once

#include <QDir>
#include <QString>

#include <optional>

// Where the running copy stands against the installed one in the user's own
// folders ("Applications" to people): the install root ~/.local/lib/ombry.
namespace InstallRules {

struct Advice
{
    enum class Kind { inApplications, offerInstall, openNewer };
    Kind kind = Kind::offerInstall;
    qint64 build = 0; // openNewer: the installed copy's build

    static Advice inApplications() { return {Kind::inApplications, 0}; }
    static Advice offerInstall() { return {Kind::offerInstall, 0}; }
    static Advice openNewer(qint64 build) { return {Kind::openNewer, build}; }
    bool operator==(const Advice&) const = default;
};

// The installed copy and the hidden staging copy beside it.
QString target(const QString& home = QDir::homePath());
QString staging(const QString& home = QDir::homePath());

// The absolute path with "." and ".." and doubled slashes taken out.
QString standardized(const QString& path);
// `running` is the running copy's path: its install root, else its executable.
// Whether the running copy is the installed one.
bool inApplications(const QString& running, const QString& target = InstallRules::target());
Advice advice(const QString& running, std::optional<qint64> installedBuild, qint64 currentBuild,
              const QString& target = InstallRules::target());
// The folder the copy runs from, as people read it: "Applications" for the
// installed copy, else the folder with the home folder written "~".
QString folder(const QString& path, const QString& home = QDir::homePath());

} // namespace InstallRules
