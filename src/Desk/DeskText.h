#pragma once

#include <QString>

struct DeskEvent;

// The agenda item's title as shown.
namespace DeskText {

// "(no title)" for an empty title (blanks are a title); under the veil
// "Notion" for a Notion page, "Meeting" for anything else.
QString title(const DeskEvent& event, bool veiled);

} // namespace DeskText
