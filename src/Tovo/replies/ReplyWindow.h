#pragma once

#include "pills/ReplyDTO.h"
#include "ui/KeptWindow.h"

#include <functional>

class ReplyModel;

// The one "Buyer reply" window: made on the first show, centred once, kept
// for the life of the application; every show brings it forward. A second
// reply replaces the first in the same window.
namespace ReplyWindow {

// The window and its model, each made on first use.
KeptWindow::Of<ReplyModel>& shared();

void show(const ReplyDTO& reply);

// "Draft a Reply": the reply drafts' panel, which its feature sets; empty,
// the button does nothing.
std::function<void(const ReplyDTO&)>& drafts();

} // namespace ReplyWindow
