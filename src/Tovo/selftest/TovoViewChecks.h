#pragma once

#include "base/Json.h"
#include "base/SelfTest.h"

#include <QString>

#include <optional>

// The check groups of what the notch shows of the platform: the pulse rows,
// the ears beside the closed notch, and the reply window's fuse, link, file
// line and the pill's first words. Pure rules only: no transport, no network.
namespace TovoFeatureSelfTest {

void pulseChecks(const SelfTest::Reporter& check);
void earsChecks(const SelfTest::Reporter& check);
void fuseChecks(const SelfTest::Reporter& check);

// A JSON text decoded as T (T::fromJson); none for a text that is no JSON or
// does not decode.
template <class T> std::optional<T> decode(const QString& json)
{
    const nlohmann::ordered_json value =
        nlohmann::ordered_json::parse(json.toStdString(), nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return T::fromJson(value);
}

} // namespace TovoFeatureSelfTest
