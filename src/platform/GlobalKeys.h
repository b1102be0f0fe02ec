#pragma once

#include <QObject>
#include <QString>

#include <memory>

// System-wide keys, the one place that grabs them: a key combination grabbed
// under an id reaches the application whichever window is in front. Pressing
// and releasing it arrive as `pressed(id)` and `released(id)` on a later turn
// of the main queue. Caps Lock and Num Lock do not change a key.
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
    };

    // Passive key grabs on every root window over a connection of its own,
    // when the application runs on X11; otherwise a service that grabs nothing.
    static std::unique_ptr<GlobalKeys> createSystem();
    // The application's service, made on first use.
    static GlobalKeys& shared();

    // Grabs `keysym` (an X keysym: 0x76 is "v") with exactly `modifiers`
    // under `id`. A taken key is logged once, whatever the log switch.
    virtual Grab grab(quint32 id, quint32 keysym, Modifiers modifiers) = 0;
    virtual bool available() const = 0;

    // "Ctrl+Alt+V"; keys beyond Latin-1 by their keysym number.
    static QString keyName(quint32 keysym, Modifiers modifiers);

signals:
    void pressed(quint32 id);
    void released(quint32 id);

protected:
    explicit GlobalKeys(QObject* parent = nullptr)
        : QObject(parent)
    {}
};
