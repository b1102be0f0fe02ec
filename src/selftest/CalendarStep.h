#pragma once

// Row "calendar" of the run order: the calendar's five groups, in order.
namespace SelfTest {
void calendarStep();
} // namespace SelfTest
