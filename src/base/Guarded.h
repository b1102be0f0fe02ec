#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>
#include <type_traits>
#include <utility>

// A callback that knows its receiver: it runs only while the receiver lives
// and does nothing once it is gone, so a hook or a one-shot answer of a
// service that takes no context object never reaches a destroyed object.
//
//   m_bridge->onUnfurl = guarded(this, &NotchController::unfurl);
//   t->start(guarded(this, [this](const QString& text, bool final) { heard(text, final); }));
template <typename Receiver, typename Class, typename R, typename... Args>
requires std::derived_from<Receiver, QObject> && std::derived_from<Receiver, Class>
auto guarded(Receiver* receiver, R (Class::*member)(Args...))
{
    return [guard = QPointer<Receiver>(receiver), member](Args... args) {
        if (guard)
            (guard.data()->*member)(std::forward<Args>(args)...);
    };
}

// The same for a body of the caller's: it may use the receiver it captured.
template <typename Receiver, typename Body>
requires std::derived_from<Receiver, QObject> &&
    (!std::is_member_function_pointer_v<Body>)auto guarded(Receiver* receiver, Body body)
{
    return [guard = QPointer<const QObject>(receiver), body = std::move(body)](auto&&... args) {
        if (guard)
            body(std::forward<decltype(args)>(args)...);
    };
}
