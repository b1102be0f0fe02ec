#pragma once

#include "base/WorkQueue.h"

#include <QObject>
#include <QString>

#include <functional>

class Defaults;
class NotchDoor;

// The first-run welcome: it opens the notch by itself once, holds it open a
// few seconds and closes it again.
class Welcome : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        WorkQueue* queue = nullptr;             // where the tries and the hold wait
        std::function<NotchDoor*()> controller; // the running notch; none when absent
        std::function<QString()> mode;          // BRISEL_WELCOME: "0" never, "1" always
        std::function<Defaults&()> settings;    // holds "welcome.shown"
        std::function<double()> slowmo;         // stretches the hold
    };

    static Welcome& shared();
    explicit Welcome(Services services, QObject* parent = nullptr);

    // At launch: whether the welcome shows; if so its first try comes 1.6 s
    // later, with up to 3 tries in all.
    bool launched();
    // One try after `delay` seconds, and up to `tries - 1` more after as long
    // each, while the notch does not allow the welcome.
    void tryAgain(double delay, int tries);
    // Asked again from the settings: one try after `againDelay`, none after it
    // when the notch cannot open then, whether or not it was shown before.
    void showAgain() { tryAgain(againDelay, 1); }
    // Ends the welcome: its pending work is cancelled and an open notch closes.
    void close();

    bool running() const { return m_running; }
    bool pending() const { return m_work.pending() || m_hold.pending(); }

    static constexpr double firstDelay = 1.6; // s after launch
    static constexpr int launchTries = 3;
    static constexpr double againDelay = 0.4; // s
    static constexpr double hold = 5;         // s open, × slow motion

signals:
    void runningChanged();

private:
    void attempt(double delay, int tries);
    void begin(NotchDoor& door);
    void timeUp();
    void setRunning(bool running);

    Services m_s;
    bool m_running = false;
    WorkItem m_work; // the next try
    WorkItem m_hold; // the end of the hold
};
