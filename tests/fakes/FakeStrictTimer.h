#pragma once

#include "platform/kernel/StrictTimer.h"

#include <optional>

// A wall-clock timer that fires when the test says so.
class FakeStrictTimer final : public StrictTimer
{
public:
    std::optional<QDateTime> due; // armed for, none when idle

    void arm(const QDateTime& at) override { due = at; }
    void cancel() override { due.reset(); }
    bool available() const override { return true; }

    void fire()
    {
        due.reset();
        emit fired();
    }
    void setClock() { emit clockSet(); }
};
