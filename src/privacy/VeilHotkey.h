#pragma once

#include <QtGlobal>

#include <functional>

class GlobalKeys;

// The application's control-option hot keys (Ctrl+Alt here), named after
// their first user, the veil: id 1 is V for the veil; the lens and the ask
// bar add theirs. An action runs on a later turn of the main queue when its
// key is pressed, whichever window is in front.
namespace VeilHotkey {

// Grabs `key` (a virtual key code: 9 V, 37 L, 40 K, 45 N) with Ctrl+Alt under
// `id`. The first successful registration of an id stays, action included; a
// key another program holds keeps nothing, so a later call tries again.
void register_(quint32 id, quint32 key, std::function<void()> action);
// Runs the action stored for `id`; an id without one does nothing.
void dispatch(quint32 id);
// Whether `id` holds its key.
bool registered(quint32 id);

// Routes registrations to `keys` from now on and forgets every earlier one;
// the application's own service until then (tests).
void useKeys(GlobalKeys& keys);

} // namespace VeilHotkey
