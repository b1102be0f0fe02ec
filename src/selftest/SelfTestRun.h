#pragma once

#include <array>
#include <span>

// The self-test run: every check group in a fixed order, one line per check,
// then the verdict line.
namespace SelfTest {

// One row of the run order.
struct Step
{
    int number;
    const char* what;
    void (*run)(); // none: the run reports the step as a failing check
};
inline constexpr int stepCount = 49;
const std::array<Step, stepCount>& steps();

// Runs `order` and prints the verdict line; true when every check passed.
bool run(std::span<const Step> order);
bool run();

} // namespace SelfTest
