#pragma once

#include <QString>

// The Tovo command line (BRISEL_TOVO_CLI): one command against the server,
// with a hub configured exactly like the application's.
namespace TovoCLI {
// Runs one command word; true when it ran, false for an unknown word or a
// command that did not finish in 40 s. GUI thread.
bool run(const QString& command);
} // namespace TovoCLI
