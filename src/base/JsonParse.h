#pragma once

#include "base/Json.h"

#include <QByteArrayView>

#include <optional>

// JSON that comes from outside: a settings file, a server, another program.
namespace JsonParse {

// Arrays and objects inside one another, the outermost counting as the first.
// The readers above walk values recursively, so deeper text would run the
// stack out; past this it reads as text that does not parse.
inline constexpr int maxDepth = 64;

// The document; nothing when the text is not JSON or nests past maxDepth.
std::optional<nlohmann::ordered_json> parse(QByteArrayView text);

} // namespace JsonParse
