#pragma once

#include "platform/GlobalKeys.h"

#include <set>
#include <tuple>
#include <vector>

// System-wide keys without a display server: grabs are recorded, a key can
// be marked as held by another program, and presses are pushed by hand.
class FakeGlobalKeys final : public GlobalKeys
{
public:
    struct Grabbed
    {
        quint32 id = 0;
        quint32 keysym = 0;
        Modifiers modifiers = 0;
        bool operator==(const Grabbed&) const = default;
    };
    std::vector<Grabbed> grabs;  // every successful grab, in order
    std::set<quint32> takenKeys; // keysyms another program holds

    Grab grab(quint32 id, quint32 keysym, Modifiers modifiers) override
    {
        if (takenKeys.contains(keysym))
            return Grab::taken;
        grabs.push_back({id, keysym, modifiers});
        return Grab::grabbed;
    }
    bool available() const override { return true; }

    void press(quint32 id) { emit pressed(id); }
    void release(quint32 id) { emit released(id); }
};
