#pragma once

#include "shelf/WindowStashRules.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class Defaults;
class PointerWatch;
class TovoPills;
class WeekLog;
class WindowSystem;
struct NotePill;

// Windows of other applications that the user dragged by their title bar
// onto the notch: each goes back where it was before the drag, is minimised
// and kept here until a pill or the Windows tool gives it back. It watches
// the left button of the notch's global pointer; every question to the
// window system runs on one worker thread, and an answer for an older press
// is dropped.
class WindowStash : public QObject
{
    Q_OBJECT
public:
    struct Item
    {
        QString id;     // a new UUID
        qint64 pid = 0; // the window's process
        quint32 window = 0;
        QString title; // the window's, else the application's name
        QString app;   // the application's name; empty when unknown
        QDateTime at;  // when it was kept
        bool operator==(const Item&) const = default;
    };

    // Empty members take the application's own.
    struct Services
    {
        std::unique_ptr<WindowSystem> windows;
        TovoPills* pills = nullptr;
        WeekLog* week = nullptr;
        Defaults* settings = nullptr;
        std::function<QDateTime()> now;
    };

    static constexpr char kKey[] = "stash.on";

    static WindowStash& shared();
    explicit WindowStash(Services services, QObject* parent = nullptr);
    ~WindowStash() override;

    // The notch screen; empty: the primary screen. Set at launch.
    std::function<std::optional<WindowStashRules::Screen>()> screen;

    const std::vector<Item>& items() const { return m_items; }
    // "stash.on"; absent or not a Bool counts as on.
    bool on() const;
    // The window system lets the stash work: an X11 session with an EWMH
    // window manager.
    bool available() const;
    // The pointer is watched (the stash started with everything it needs).
    bool watching() const { return bool(m_monitor); }
    // The global pointer the notch already watches; the stash stays off
    // without one that sees buttons.
    void setPointer(PointerWatch* pointer);

    void start();
    void stop();
    void restore(const QString& id);
    // The Windows tool.
    void toolTapped();

    // Waits for the worker's steps under way and takes their results here.
    void settle();

    // A menu entry: the title alone when it is the application's name, else
    // "app — title".
    static QString entryTitle(const Item& item);

signals:
    void itemsChanged();

private:
    struct Grab
    {
        quint32 window = 0;
        qint64 pid = 0;
        QPointF origin;             // the frame's top left at the press
        QPointF seen;               // ... when the window was found
        std::optional<QSizeF> size; // the client's size then
    };

    void down(const QPointF& at);
    void up(const QPointF& at);
    void stashed(quint32 window, qint64 pid, const QString& title, const QString& app);
    void choose(const std::vector<std::pair<QString, QImage>>& alive);
    void offer(const NotePill& pill, double seconds);
    std::optional<WindowStashRules::Screen> notchScreen() const;
    Defaults& settings() const;
    // Runs `job` with the window system on the worker and `done` with its
    // result back here.
    template <typename Job, typename Done> void work(Job job, Done done);

    std::unique_ptr<WindowSystem> m_windows;
    TovoPills* m_pills = nullptr;
    WeekLog* m_week = nullptr;
    Defaults* m_settings = nullptr;
    std::function<QDateTime()> m_now;
    QPointer<PointerWatch> m_pointer;

    std::vector<Item> m_items;         // oldest first, at most 12
    QMetaObject::Connection m_monitor; // the pointer watch while watching
    std::optional<Grab> m_grabbed;     // the window under the current press
    int m_press = 0;                   // presses and releases so far
    int m_pending = 0;                 // worker steps whose results are not back yet
    QThreadPool m_ax;                  // last: its jobs use the members above
};

// Where the Windows tool's menu sends a choice.
class StashMenuTarget : public QObject
{
    Q_OBJECT
public:
    static StashMenuTarget& shared();
    explicit StashMenuTarget(QObject* parent = nullptr);
    // Gives back the item whose id the entry carries; nothing for a value
    // that is no string.
    void pick(const QVariant& represented);
    QPointer<WindowStash> stash; // the stash whose menu shows; none: the shared one
};
