#pragma once

// Small shapes of numbers that many rules share.
namespace Math {

// Held to 0...1; a negative or undefined value counts as 0.
inline double clamp01(double x)
{
    if (!(x > 0))
        return 0;
    return x < 1 ? x : 1;
}

// x²(3 − 2x) of x held to 0...1.
inline double smoothstep(double x)
{
    x = clamp01(x);
    return x * x * (3 - 2 * x);
}

} // namespace Math
