#pragma once

#include <QObject>

#include <functional>

// The privacy veil as the clipboard's window and lens read it. The veil's
// folder builds on the Desk's, so the Desk's setup fills the shared one
// from the veil, and a test from a veil of its own.
struct ClipVeil
{
    // Whether any reason is in force; false while unset.
    std::function<bool()> up;
    // Calls `changed` at every change of the reasons while `context` lives
    // and the connection holds.
    std::function<QMetaObject::Connection(QObject* context, std::function<void()> changed)> watch;

    static ClipVeil& shared();

    // Reads a veil that has `reasons()` and a `reasonsChanged` signal.
    template <class Veil> static ClipVeil of(Veil& veil)
    {
        return {.up = [&veil] { return !veil.reasons().empty(); },
                .watch =
                    [&veil](QObject* context, std::function<void()> changed) {
                        return QObject::connect(&veil, &Veil::reasonsChanged, context,
                                                std::move(changed));
                    }};
    }

    bool isUp() const { return up && up(); }
    QMetaObject::Connection onChange(QObject* context, std::function<void()> changed) const
    {
        return watch ? watch(context, std::move(changed)) : QMetaObject::Connection();
    }
};
