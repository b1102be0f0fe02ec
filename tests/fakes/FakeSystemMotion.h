#pragma once

#include "platform/dbus/SystemMotion.h"

// A desktop whose motion settings the test sets.
class FakeSystemMotion final : public SystemMotion
{
public:
    Reading value;
    bool observing = false;

    Reading reading() override { return value; }
    void startObserving() override { observing = true; }
    void push(Reading r)
    {
        value = r;
        emit readingChanged();
    }
};
