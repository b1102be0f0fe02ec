#pragma once

#include "platform/x11/WindowList.h"

// A desktop whose windows and menus the test lays out.
class FakeWindowList final : public WindowList
{
public:
    std::vector<Window> list;
    std::optional<qint64> front;
    bool menu = false;
    int reads = 0; // how often the list was read

    bool available() const override { return true; }
    std::vector<Window> windows() override
    {
        ++reads;
        return list;
    }
    std::optional<qint64> frontPID() override { return front; }
    bool menuShowing() override { return menu; }
    void push() { emit changed(); }
};
