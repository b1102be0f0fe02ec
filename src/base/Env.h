#pragma once

#include <QString>

#include <optional>

// The process environment, read afresh on every call. Presence counts on its
// own: a variable set to the empty string is present.
namespace Env {
bool isSet(const char* name);
std::optional<QString> value(const char* name);
bool equals(const char* name, const QString& expected);
} // namespace Env
