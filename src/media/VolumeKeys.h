#pragma once

#include "media/VolumeKeyRules.h"

#include <QObject>
#include <QPointer>

#include <functional>

class GlobalKeys;

// The one taker of the sound keys: raise, lower and mute, plain and with
// Shift+Alt for fine steps, grabbed from the desktop so that the notch shows
// the volume in place of the desktop's own display.
class VolumeKeys : public QObject
{
    Q_OBJECT
public:
    static VolumeKeys& shared();
    explicit VolumeKeys(GlobalKeys& keys, QObject* parent = nullptr);

    // Grabs the keys once. A key another program holds stays with it.
    void start();
    // True while every sound key is taken.
    bool active() const { return m_active; }

    // Every sound key taken, as it goes down.
    std::function<void(VolumeKey key, bool fine)> onKey;

signals:
    void activeChanged();

private:
    void pressed(quint32 id, bool down);

    QPointer<GlobalKeys> m_keys;
    bool m_started = false;
    bool m_active = false;
};
