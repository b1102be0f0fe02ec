#include "Desk/calendar/DeskOpen.h"

#include "Desk/DeskEvent.h"
#include "Desk/calendar/MeetingWindow.h"
#include "Desk/notion/NotionModel.h"

namespace DeskOpen {

void open(const DeskEvent& event)
{
    if (event.notion)
        NotionModel::shared().open(event);
    else
        MeetingWindow::show(event.id);
}

} // namespace DeskOpen
