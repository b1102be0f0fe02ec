#pragma once

#include "platform/x11/WindowList.h"

#include <QRectF>

#include <optional>
#include <vector>

// Whether a full-screen window covers a screen, from the desktop's window list.
namespace FullscreenScan {
using Window = WindowList::Window;

// The list the scan reads: the desktop's unless a test put its own in.
WindowList& source();
void setSource(WindowList* list); // none restores the desktop's

std::vector<Window> windows();
// A window with alpha above 0.01 that matches the screen within 1 pt on every
// edge and is on the normal layer (any application), or on a layer above it
// and below `below`, owned by the front application and not by the desktop
// itself.
bool covers(const std::vector<Window>& windows, const QRectF& screen,
            std::optional<qint64> frontPID, int below);
// The desktop's own processes: window managers, docks and shells.
bool systemOwner(const QString& ownerName);
} // namespace FullscreenScan
