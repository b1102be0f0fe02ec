#pragma once

#include "pills/LeadDTO.h"

class LeadCardModel;
class QWidget;

// The one "Website enquiry" window: made on the first show, centred once,
// kept for the life of the application; every show brings it forward. A
// second enquiry replaces the first in the same window.
namespace LeadWindow {

LeadCardModel& model();
QWidget* window(); // none until the first show

// Shows the enquiry with no note.
void show(const LeadDTO& lead);

} // namespace LeadWindow
