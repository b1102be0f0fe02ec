#pragma once

#include "platform/x11/GlobalKeys.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <vector>

// System-wide keys without a display server: grabs are recorded, a key can
// be marked as held by another program, the path can be set as a Wayland
// desktop's, and presses are pushed by hand.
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
    std::vector<Grabbed> grabs;          // every successful grab, in order
    std::vector<Shortcut> shortcuts;     // what each of them was named, in the same order
    std::set<quint32> takenKeys;         // keysyms another program holds
    Path keysPath = Path::grab;          // portal and command hand every key on
    std::set<quint32> boundIds;          // ids the portal bound, with keysPath portal
    std::map<quint32, QString> triggers; // the portal's words for the bound ones

    Grab grab(quint32 id, quint32 keysym, Modifiers modifiers, const Shortcut& shortcut) override
    {
        if (takenKeys.contains(keysym))
            return Grab::taken;
        grabs.push_back({id, keysym, modifiers});
        shortcuts.push_back(shortcut);
        const bool desktop = keysPath == Path::portal || keysPath == Path::command;
        return desktop ? Grab::portal : Grab::grabbed;
    }
    bool available() const override { return true; }
    Path path() const override { return keysPath; }
    bool holds(quint32 id) const override
    {
        if (keysPath == Path::portal)
            return boundIds.contains(id);
        return keysPath == Path::grab && std::any_of(grabs.begin(), grabs.end(),
                                                     [id](const Grabbed& g) { return g.id == id; });
    }
    QString trigger(quint32 id) const override
    {
        const auto it = triggers.find(id);
        return it == triggers.end() ? QString() : it->second;
    }

    void press(quint32 id) { emit pressed(id); }
    void release(quint32 id) { emit released(id); }
    void setPath(Path path)
    {
        keysPath = path;
        emit pathChanged();
    }
};
