#pragma once

struct DeskEvent;

// What opening an agenda item does.
namespace DeskOpen {

// A calendar event opens its meeting card, a Notion item its page.
void open(const DeskEvent& event);

} // namespace DeskOpen
