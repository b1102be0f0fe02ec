#pragma once

#include <QString>

class Defaults;

// The essential switches: each is on until the user turns it off.
namespace Essentials {
// A key never written, or holding no Bool, reads true.
bool flag(const QString& key);
// The same, read from the given settings.
bool flag(const Defaults& settings, const QString& key);
} // namespace Essentials
