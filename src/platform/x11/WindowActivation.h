#pragma once

#include <QtGlobal>

class QWindow;

// Asking the window manager to give a window the focus, or every desktop.
// Raising and activating through Qt alone is often refused by focus-stealing
// prevention; an EWMH _NET_ACTIVE_WINDOW request from a pager-like source is
// honoured.
namespace WindowActivation {
// Whether requests can reach a window manager (the application runs on xcb).
bool available();
// Sends the request for the window; false when unavailable or the window has no native handle.
bool requestActive(QWindow* window);
// The same for any X window, another application's too (un-minimising it).
bool requestActive(quint32 window);
// Asks that a window stay on every desktop: the desktop number is set for a
// window not mapped yet, and a shown one is asked to stick
// (_NET_WM_STATE_STICKY). False when unavailable or without a native handle.
bool requestEveryDesktop(QWindow* window);
} // namespace WindowActivation
