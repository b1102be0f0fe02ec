#include "privacy/VeilHotkey.h"

#include "base/Log.h"
#include "platform/x11/GlobalKeys.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

namespace VeilHotkey {

namespace {

// clang-format off
constexpr Action kActions[] = {
    {.id = 1, .name = "veil", .description = "Raise or lift the privacy veil", .key = 9},
    {.id = 3, .name = "ask", .description = "Open or close the ask bar", .key = 40},
    {.id = 4, .name = "capture", .description = "Open or close the ask bar to capture a note", .key = 45},
    {.id = 2, .name = "lens", .description = "Look up the selected text with the lens", .key = 37},
};
// clang-format on

struct State
{
    QPointer<GlobalKeys> keys; // none: the application's service
    QHash<quint32, std::function<void()>> actions;
    QSet<quint32> refs;              // ids whose key is held
    QMetaObject::Connection handler; // to `keys`' pressed signal, installed once
};

State& state()
{
    static State value;
    return value;
}

GlobalKeys& keys()
{
    State& s = state();
    if (!s.keys)
        s.keys = &GlobalKeys::shared();
    return *s.keys;
}

// The X keysym of a virtual key code; 0 for a code without one here.
quint32 keysym(quint32 key)
{
    switch (key) {
    case 9:
        return 0x76; // XK_v
    case 37:
        return 0x6c; // XK_l
    case 40:
        return 0x6b; // XK_k
    case 45:
        return 0x6e; // XK_n
    default:
        return 0;
    }
}

void installHandler()
{
    State& s = state();
    if (s.handler)
        return;
    s.handler =
        QObject::connect(&keys(), &GlobalKeys::pressed, &keys(), [](quint32 id) { dispatch(id); });
}

GlobalKeys::Shortcut shortcut(quint32 id)
{
    for (const Action& a : kActions)
        if (a.id == id)
            return {QString::fromLatin1(a.name), QString::fromUtf8(a.description)};
    return {};
}

} // namespace

std::span<const Action> actions()
{
    return kActions;
}

std::optional<Action> action(const QString& name)
{
    for (const Action& a : kActions)
        if (name == QLatin1String(a.name))
            return a;
    return std::nullopt;
}

QString keyName(const Action& action)
{
    return GlobalKeys::keyName(keysym(action.key), Qt::ControlModifier | Qt::AltModifier);
}

void register_(quint32 id, quint32 key, std::function<void()> action)
{
    State& s = state();
    if (s.refs.contains(id))
        return;
    installHandler();
    s.actions.insert(id, std::move(action));
    const quint32 sym = keysym(key);
    if (!sym) {
        Log::warn(QStringLiteral("[keys] no key for the virtual key code %1").arg(key));
        return;
    }
    const GlobalKeys::Grab grab =
        keys().grab(id, sym, Qt::ControlModifier | Qt::AltModifier, shortcut(id));
    if (grab == GlobalKeys::Grab::grabbed || grab == GlobalKeys::Grab::portal)
        s.refs.insert(id);
}

void dispatch(quint32 id)
{
    // a copy: the action may register keys itself
    const std::function<void()> action = state().actions.value(id);
    if (action)
        action();
}

bool has(quint32 id)
{
    return bool(state().actions.value(id));
}

bool registered(quint32 id)
{
    return state().refs.contains(id);
}

GlobalKeys& service()
{
    return keys();
}

void useKeys(GlobalKeys& keys)
{
    State& s = state();
    QObject::disconnect(s.handler);
    s = State{};
    s.keys = &keys;
}

} // namespace VeilHotkey
