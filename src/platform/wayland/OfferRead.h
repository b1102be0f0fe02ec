#pragma once

#include "platform/x11/Pasteboard.h"

#include <QStringList>

#include <functional>

class QObject;
class QString;

// Reads a clipboard offer the Wayland way: the owner is handed the write end
// of a pipe for each format and writes the data into it, then closes it. The
// read end is watched on the event loop, so the GUI thread never waits for
// the owner; all the formats together must arrive within
// Pasteboard::readTimeout, and a text stops at Pasteboard::maxTextBytes.
namespace OfferRead {
// Asks the owner for the offer's data in `mime`, to be written into `fd`;
// the fd stays the caller's, who closes it once this returns.
using Receive = std::function<void(const QString& mime, int fd)>;

// Reads what an offer of `mimes` holds: KDE's password-manager hint, then
// the plain text in the best of its text formats. `done` runs once on the GUI
// thread, before this returns or later, and not at all once `context` is gone;
// every pipe is closed by then, and with `context`.
void read(const QStringList& mimes, const Receive& receive, QObject* context,
          std::function<void(const Pasteboard::Offer&)> done);
} // namespace OfferRead
