#pragma once

#include "platform/dbus/LockWatch.h"

// A desktop whose lock and session the test drives.
class FakeLockWatch final : public LockWatch
{
public:
    bool reachable = true;

    bool available() const override { return reachable; }
    void pushLock() { emit locked(); }
    void pushUnlock() { emit unlocked(); }
};
