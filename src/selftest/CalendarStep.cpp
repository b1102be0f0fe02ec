#include "selftest/CalendarStep.h"

#include "Desk/calendar/CalendarSelfTest.h"
#include "base/SelfTest.h"

namespace SelfTest {

void calendarStep()
{
    CalendarSelfTest::linkChecks(reporter());
    CalendarSelfTest::clockChecks(reporter());
    // the match and rule groups come with the meeting watch, before the Notion group
    CalendarSelfTest::notionChecks(reporter());
}

} // namespace SelfTest
