#pragma once

#include "platform/kernel/TimeEvents.h"

// Day, clock and zone changes when the test says so.
class FakeTimeEvents final : public TimeEvents
{
public:
    void newDay() { emit dayChanged(); }
    void setClock() { emit clockChanged(); }
    void newZone() { emit timeZoneChanged(); }
};
