#pragma once

#include <QString>

class MeetingCardModel;
class QWidget;

// The one "Meeting" window: made on the first show and kept with its card;
// showing another meeting changes the card in place.
namespace MeetingWindow {

MeetingCardModel& model();
QWidget* window(); // none until the first show

// Shows the card of that event and, in a mode that keeps the platform, asks
// for the brief of its buyer.
void show(const QString& eventID);

} // namespace MeetingWindow
