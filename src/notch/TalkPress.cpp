#include "notch/TalkPress.h"

namespace TalkPress {

bool talks(const Where& where)
{
    // without Tovo (a buyer's machine) the press keeps only its hold
    if (!where.tovoOn || !where.full || where.railActive)
        return false;
    return !where.open || where.onCamera;
}

Cancels cancels(double distance)
{
    return {.hold = distance > holdSlop, .talk = distance > talkSlop};
}

} // namespace TalkPress
