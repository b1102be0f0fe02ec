#include "privacy/VeilHotkey.h"

#include "base/Log.h"
#include "platform/GlobalKeys.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

namespace VeilHotkey {

namespace {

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

} // namespace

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
    if (keys().grab(id, sym, Qt::ControlModifier | Qt::AltModifier) == GlobalKeys::Grab::grabbed)
        s.refs.insert(id);
}

void dispatch(quint32 id)
{
    // a copy: the action may register keys itself
    const std::function<void()> action = state().actions.value(id);
    if (action)
        action();
}

bool registered(quint32 id)
{
    return state().refs.contains(id);
}

void useKeys(GlobalKeys& keys)
{
    State& s = state();
    QObject::disconnect(s.handler);
    s = State{};
    s.keys = &keys;
}

} // namespace VeilHotkey
