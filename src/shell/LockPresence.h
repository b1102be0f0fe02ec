#pragma once

#include <QObject>

#include <functional>
#include <memory>

class LockWatch;
class VeilCenter;

// Follows the screen lock and the user session. While the screen is locked or
// the session is switched away, the veil holds the reason "locked" and the
// Tovo live loop sleeps; when the user is back the reason goes, the loop
// wakes, and a second later the controller checks its panel.
class LockPresence : public QObject
{
    Q_OBJECT
public:
    static LockPresence& shared();
    explicit LockPresence(VeilCenter& veil, QObject* parent = nullptr);
    ~LockPresence() override;

    bool locked() const { return m_locked; }

    // Starts following the desktop's lock and session, once.
    void start();
    // The same with a watch of the caller's choosing.
    void start(std::unique_ptr<LockWatch> watch);

    // The controller's panel check, one second after an unlock.
    std::function<void()> onUnlock;
    // The Tovo live loop: asleep with its running poll cancelled, and woken.
    std::function<void()> pauseLive;
    std::function<void()> wakeLive;

signals:
    void lockedChanged();

private:
    void lock();
    void unlock();

    VeilCenter& m_veil;
    std::unique_ptr<LockWatch> m_watch; // the desktop's lock and session signals
    bool m_locked = false;              // between a lock and the next unlock
    bool m_started = false;
};
