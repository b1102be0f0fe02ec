#pragma once

#include "pills/ReplyDTO.h"

#include <functional>

class QWidget;
class ReplyModel;

// The one "Buyer reply" window: made on the first show, centred once, kept
// for the life of the application; every show brings it forward. A second
// reply replaces the first in the same window.
namespace ReplyWindow {

ReplyModel& model();
QWidget* window(); // none until the first show

void show(const ReplyDTO& reply);

// "Draft a Reply": the reply drafts' panel, which its feature sets; empty,
// the button does nothing.
std::function<void(const ReplyDTO&)>& drafts();

} // namespace ReplyWindow
