#pragma once

#include "pills/LeadDTO.h"
#include "ui/KeptWindow.h"

class LeadCardModel;

// The one "Website enquiry" window: made on the first show, centred once,
// kept for the life of the application; every show brings it forward. A
// second enquiry replaces the first in the same window.
namespace LeadWindow {

// The window and its model, each made on first use.
KeptWindow::Of<LeadCardModel>& shared();

// Shows the enquiry with no note.
void show(const LeadDTO& lead);

} // namespace LeadWindow
