#pragma once

#include <QString>

#include <optional>

// Whether the light effects may use their GPU shader functions. They live in
// a shader library beside the program; this build ships none and has no GPU
// path, so every effect draws its plain fallback.
namespace Shaders {

// The shader library's file; none here.
std::optional<QString> metallibURL();
// Decided once per process from BRISEL_SHADERS and the library.
bool available();
// The rule: "0" exactly switches the shaders off; otherwise the library decides.
bool decide(const std::optional<QString>& env, bool hasLibrary);

} // namespace Shaders

// Which effects run their shader variant instead of the fallback.
struct ShaderMode
{
    bool dither = false;
    bool inkEdge = false;
    bool inkBoils = false; // the ink edge's wobble over time
    bool gloss = false;

    static ShaderMode of(bool shadersAvailable, bool lowPower, bool reduceMotion);
    // The mode of this process now.
    static ShaderMode current();
    bool operator==(const ShaderMode&) const = default;
};
