#pragma once

// The probe module's interface. Like every module interface it has external
// linkage: in an anonymous namespace the compiler would see no class that
// implements it and turn each call into a pure-virtual abort.
struct ProbeApi
{
    static constexpr int version = 3;
    virtual int answer() const = 0;
    virtual ~ProbeApi() = default;
};
