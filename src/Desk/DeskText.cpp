#include "Desk/DeskText.h"

#include "Desk/DeskEvent.h"

namespace DeskText {

QString title(const DeskEvent& event, bool veiled)
{
    if (veiled)
        return event.notion ? QStringLiteral("Notion") : QStringLiteral("Meeting");
    return event.title.isEmpty() ? QStringLiteral("(no title)") : event.title;
}

} // namespace DeskText
