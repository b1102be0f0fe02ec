#pragma once

#include "platform/dbus/PowerSource.h"

// A power source whose reading the test sets; push() delivers it.
class FakePowerSource final : public PowerSource
{
public:
    Reading now{.available = true};
    std::vector<Accessory> devices;
    int refreshes = 0;

    Reading reading() const override { return now; }
    std::vector<Accessory> accessories() const override { return devices; }
    void refresh() override { ++refreshes; }
    void push(const Reading& r)
    {
        now = r;
        emit readingChanged();
    }
};
