#include "selftest/CalendarStep.h"

#include "Desk/calendar/CalendarSelfTest.h"
#include "Tovo/sales/MeetingChecks.h"
#include "base/SelfTest.h"

namespace SelfTest {

void calendarStep()
{
    CalendarSelfTest::linkChecks(reporter());
    CalendarSelfTest::clockChecks(reporter());
    CalendarSelfTest::matchChecks(reporter());
    CalendarSelfTest::ruleChecks(reporter());
    CalendarSelfTest::notionChecks(reporter());
}

} // namespace SelfTest
