#pragma once

#include <QString>
#include <QStringList>

// The Tovo command line (BRISEL_TOVO_CLI): one command against the server,
// with a hub configured exactly like the application's.
namespace TovoCLI {
// Runs one command word, or hands it to the feature verbs; true when it ran,
// false for an unknown word, a failed verb or a command that did not finish
// in 40 s. GUI thread.
bool run(const QString& command);

// The list format of every verb: ["GET /auth/state", "POST /auth/login"], "[]" when empty.
QString listed(const QStringList& items);
} // namespace TovoCLI
