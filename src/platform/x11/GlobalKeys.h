#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDBusConnection;

// System-wide keys, the one place that takes them: a key combination taken
// under an id reaches the application whichever window is in front. Pressing
// and releasing it arrive as `pressed(id)` and `released(id)` on a later turn
// of the main queue. Caps Lock and Num Lock do not change a key.
//
// On X11 the keys are grabbed from the X server. A Wayland compositor gives
// its keys to no X client, so there the desktop binds them: through its
// shortcuts portal where it has one, else by running `ombry --action NAME`
// from its own keyboard settings, which reaches the application over the bus.
class GlobalKeys : public QObject
{
    Q_OBJECT
public:
    // Qt::KeyboardModifiers bits of a combination: Shift, Control, Alt.
    using Modifiers = int;

    enum class Grab {
        grabbed,     // the key is the application's
        taken,       // another program holds it; nothing of it stays grabbed
        unavailable, // no display server to grab keys from
        portal,      // handed to the desktop, which binds it or leaves it to the command
    };

    // How the keys reach the application.
    enum class Path {
        grab,    // grabbed from the X server
        portal,  // bound by the desktop's shortcuts portal
        command, // only through `ombry --action NAME`, bound by the user
        none,    // no display server: nothing is taken
    };

    // What the desktop shows of a key and binds it under.
    struct Shortcut
    {
        QString name;        // "veil": the portal's id, the command's action
        QString description; // for the desktop's own list of shortcuts
    };

    // In a Wayland session the desktop portal on the session bus; on X11
    // passive key grabs on every root window over a connection of its own;
    // otherwise a service that takes nothing.
    static std::unique_ptr<GlobalKeys> createSystem();
    // The portal's keys on a bus of the caller's choosing (a private bus in tests).
    static std::unique_ptr<GlobalKeys> createOnPortal(const QDBusConnection& bus);
    // The application's service, made on first use.
    static GlobalKeys& shared();

    // Takes `keysym` (an X keysym: 0x76 is "v") with exactly `modifiers`
    // under `id`. A taken key is logged once, whatever the log switch.
    virtual Grab grab(quint32 id, quint32 keysym, Modifiers modifiers,
                      const Shortcut& shortcut) = 0;
    virtual bool available() const = 0;
    virtual Path path() const = 0;
    // Whether the key taken under `id` reaches the application now.
    virtual bool holds(quint32 id) const = 0;
    // The desktop's own words for what triggers the key, once its portal bound it.
    virtual QString trigger(quint32 id) const = 0;

    // "Ctrl+Alt+V"; keys beyond Latin-1 by their keysym number.
    static QString keyName(quint32 keysym, Modifiers modifiers);
    // The portal's trigger for a key: "CTRL+ALT+v", the key by its keysym's
    // name; empty for a key beyond Latin-1 letters and digits.
    static QString portalTrigger(quint32 keysym, Modifiers modifiers);

signals:
    void pressed(quint32 id);
    void released(quint32 id);
    // path(), holds() or trigger() changed.
    void pathChanged();

protected:
    explicit GlobalKeys(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
