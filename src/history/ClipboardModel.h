#pragma once

#include "history/ClipItem.h"
#include "platform/x11/Pasteboard.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <functional>
#include <memory>
#include <vector>

class Defaults;
class IdleTime;
class QTimer;

// The clipboard as the application reads and writes it. A poll looks at the
// clipboard every second (every 5 s once nobody has touched the computer for
// 30 s) and hands every text it keeps to the copy lens and, while the history
// is on, to today's history: 50 texts at most, in memory only. A change is
// read without waiting for the program that offers it, one read at a time.
// `copy` is the one way a feature puts text on the clipboard; what it writes
// is never taken for a copy of the user's.
class ClipboardModel : public QObject
{
    Q_OBJECT
public:
    struct Services
    {
        Pasteboard* board = nullptr;     // none: the system's clipboard
        IdleTime* idle = nullptr;        // none: the desktop's count
        Defaults* settings = nullptr;    // none: the standard domain
        std::function<QDateTime()> now;  // empty: the wall clock
        std::function<QTimeZone()> zone; // empty: the system's zone
    };

    static ClipboardModel& shared();
    explicit ClipboardModel(Services services, QObject* parent = nullptr);
    ~ClipboardModel() override;

    // Whether the copy lens is on; set by the Desk's setup.
    std::function<bool()> lensOn;
    // Every kept text, after the history took it; the copy lens's way in.
    std::function<void(const QString&)> onText;

    // The history, newest first.
    const std::vector<ClipItem>& items() const { return m_items; }
    void setItems(const std::vector<ClipItem>& items);
    // The history switch, "clip.on".
    bool on() const { return m_on; }
    // Whether the poll is armed, and its interval in s.
    bool polling() const { return m_timer != nullptr; }
    double every() const { return m_every; }
    // Whether a change is being read; the next change waits for its end.
    bool reading() const { return m_reading; }
    // The clipboard's change count last taken as seen, and that of the last `copy`.
    int lastCount() const { return m_lastCount; }
    int ownWrite() const { return m_ownWrite; }

    // Arms the poll when the history or the lens wants it and the mode allows it.
    void start();
    // Puts `text` on the clipboard in place of what was there; it returns
    // once the text is there.
    void copy(const QString& text);
    void enable();
    void disable();
    // After a change of the copy lens's switches.
    void lensChanged();
    // The mode hooks: the simple mode drops the poll; the full mode takes the
    // clipboard as seen and starts again.
    void modeStopped();
    void modeStarted();

    // One look at the clipboard; the poll's timer calls it.
    void tick();

signals:
    void itemsChanged();
    void onChanged();
    void pollingChanged();

private:
    void setOn(bool on);
    void arm(double every);
    void drop();
    void take(const Pasteboard::Offer& offer, const QDateTime& at);
    bool lensWanted() const;
    Defaults& settings() const;
    QDateTime now() const;
    QTimeZone zone() const;

    std::unique_ptr<Pasteboard> m_ownBoard;
    std::unique_ptr<IdleTime> m_ownIdle;
    Pasteboard* m_board = nullptr;
    IdleTime* m_idle = nullptr;
    Services m_services;

    std::vector<ClipItem> m_items;
    bool m_on = false;
    std::unique_ptr<QTimer> m_timer; // the poll; none while it is not armed
    double m_every = 1.0;
    int m_lastCount = 0;
    int m_ownWrite = -1;
    bool m_reading = false;
    int m_drops = 0; // how often the poll was dropped: a read begun before is not taken
};
