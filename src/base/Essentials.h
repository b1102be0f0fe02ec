#pragma once

#include <QString>

// The essential switches: each is on until the user turns it off.
namespace Essentials {
// A key never written, or holding no Bool, reads true.
bool flag(const QString& key);
} // namespace Essentials
