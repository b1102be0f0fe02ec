#include "Desk/calendar/MeetingCardHooks.h"

MeetingCardHooks& MeetingCardHooks::shared()
{
    static MeetingCardHooks hooks;
    return hooks;
}
