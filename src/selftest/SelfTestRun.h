#pragma once

#include <array>

// The self-test run: every check group in a fixed order, one line per check,
// then the verdict line.
namespace SelfTest {

bool run();

// One row of the run order; a row whose groups are not built runs nothing.
struct Step
{
    int number;
    const char* what;
    void (*run)();
};
inline constexpr int stepCount = 49;
const std::array<Step, stepCount>& steps();

} // namespace SelfTest
