#pragma once

#include "Tovo/assist/Grab.h"
#include "pills/ReplyDTO.h"

#include <QString>

#include <optional>

class QWidget;
class ReplyDraftsModel;

// The one "Reply drafts" panel: made on the first opening, centred once,
// floating on every desktop, only hidden when closed. Every opening asks the
// server again for the message last given.
namespace ReplyDrafts {

ReplyDraftsModel& model();
QWidget* window(); // none until the first opening

// Drafts for a buyer's message; the server looks it up by its id. No Insert.
void show(const ReplyDTO& reply);
// Drafts for a text selected in another application, typed back into `target`.
void show(const QString& source, const std::optional<Grab::Target>& target);
// Shows the panel and starts a load.
void open();

} // namespace ReplyDrafts
