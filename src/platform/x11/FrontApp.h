#pragma once

#include "platform/x11/WindowList.h"

#include <QString>

#include <optional>
#include <vector>

// The application in front, named in the identifiers of the terminal
// programs that Claude Code runs in. Linux has no bundle identifiers: the
// window's WM_CLASS class string stands in, through a small exact table.
namespace FrontApp {

// The identifier of a window class; none outside the table.
std::optional<QString> identifierOfClass(const QString& windowClass);
// The identifier of the class of the window that _NET_ACTIVE_WINDOW names;
// none without X, without an active window, or for a class outside the table.
std::optional<QString> current();
// The process of the topmost window (the list is bottom to top) whose class
// maps to `identifier`; none when no such window is open.
std::optional<qint64> topmostPID(const std::vector<WindowList::Window>& windows,
                                 const QString& identifier);

} // namespace FrontApp
