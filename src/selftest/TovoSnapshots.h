#pragma once

#include <QPalette>
#include <QString>

// The Tovo pictures of BRISEL_TOVO_SNAPSHOT: the account sheet in four states
// on stub hubs, and the veil's lip under the notch, as PNG files. No server,
// keyring or display is needed; nothing is sent anywhere.
namespace TovoSnapshots {

// Writes the five files into `folder`, printing one "wrote" line for each;
// false when any of them could not be made.
bool run(const QString& folder);

// The dark appearance every Tovo picture is drawn in.
QPalette dark();

} // namespace TovoSnapshots
