#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <span>

class GlobalKeys;

// The application's control-option hot keys (Ctrl+Alt here), named after
// their first user, the veil: id 1 is V for the veil; the lens and the ask
// bar add theirs. An action runs on a later turn of the main queue when its
// key is pressed, whichever window is in front. Each has a name under which
// the desktop binds it on Wayland and `ombry --action NAME` runs it.
namespace VeilHotkey {

struct Action
{
    quint32 id = 0;
    const char* name = "";        // "veil"
    const char* description = ""; // what the desktop lists for its key
    quint32 key = 0;              // the virtual key code registered under `id`
};

// The named actions, in the order the settings list them.
std::span<const Action> actions();
// The action named `name`, exactly as `actions()` spells it.
std::optional<Action> action(const QString& name);
// "Ctrl+Alt+V": the keys of an action.
QString keyName(const Action& action);

// Grabs `key` (a virtual key code: 9 V, 37 L, 40 K, 45 N) with Ctrl+Alt under
// `id`. The first successful registration of an id stays, action included; a
// key another program holds keeps nothing, so a later call tries again.
void register_(quint32 id, quint32 key, std::function<void()> action);
// Runs the action stored for `id`; an id without one does nothing.
void dispatch(quint32 id);
// Whether an action is stored for `id` in this run.
bool has(quint32 id);
// Whether `id` holds its key (or handed it to the desktop to bind).
bool registered(quint32 id);
// The key service registrations go to.
GlobalKeys& service();

// Routes registrations to `keys` from now on and forgets every earlier one;
// the application's own service until then (tests).
void useKeys(GlobalKeys& keys);

} // namespace VeilHotkey
