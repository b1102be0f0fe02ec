#pragma once

#include <QString>

#include <functional>
#include <optional>

// The entry point's choice between the notch application and the four
// diagnostic run modes, made from the environment.
enum class RunMode { selfTest, snapshots, tovoCli, tovoSnapshots, application };

struct ModeChoice
{
    RunMode mode = RunMode::application;
    QString value; // the folder or command the mode was given
    bool operator==(const ModeChoice&) const = default;
};

namespace RunModes {

using EnvReader = std::function<std::optional<QString>(const char* name)>;

// The first variable that applies wins; the reader is asked afresh for each.
ModeChoice choose(const EnvReader& env);
// The action of `--action NAME` (or `--action=NAME`) among the program's
// arguments, empty when the name is missing; none without the option.
std::optional<QString> actionArgument(int argc, const char* const* argv);
QString name(RunMode mode);

// The whole program: mode choice, Qt platform, and the mode's run. Returns the
// process exit status.
int runMain(int argc, char** argv);

} // namespace RunModes
