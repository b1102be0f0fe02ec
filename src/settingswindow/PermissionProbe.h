#pragma once

#include "Desk/calendar/CalendarModel.h"
#include "settingswindow/PermissionRow.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class AudioSystem;
class Cameras;

// What the desktop's permission sources read; tests give services of their own.
struct PermissionOptions
{
    std::function<QDBusConnection()> sessionBus; // the accessibility switch; empty: the session bus
    std::function<QDBusConnection()> systemBus;  // BlueZ; empty: the system bus
    Cameras* cameras = nullptr;                  // empty: Cameras::shared()
    // Whether the user may read and write a camera node; empty: access(2).
    std::function<bool(const QString& node)> accessible;
    AudioSystem* audio = nullptr; // empty: SoundServer::shared()
    // empty: the calendar model's own, followed as it changes
    std::function<CalendarModel::Access()> calendar;
    // Runs on a worker; empty: the speech service's look for its model.
    std::function<bool()> speechModel;
    int deadlineMs = 250; // each bounded call
};

// Where the permission rows read their states. Live readings come from the
// service that holds them; the others are one call each, bounded, answered
// on the GUI thread, and never wait there.
class PermissionSources : public QObject
{
    Q_OBJECT
public:
    enum class CameraAccess { usable, refused, none };

    // The desktop's accessibility switch.
    virtual void accessibility(QObject* context, std::function<void(bool on)> done) = 0;
    // Whether BlueZ reports an adapter.
    virtual void bluetooth(QObject* context, std::function<void(bool adapter)> done) = 0;
    // Whether the transcriber's engine finds its en-US model.
    virtual void speechModel(QObject* context, std::function<void(bool found)> done) = 0;

    virtual CalendarModel::Access calendar() const = 0;
    virtual CameraAccess cameras() const = 0;
    // Whether the sound server knows a microphone (an input that is no
    // output's monitor); none without a sound server.
    virtual std::optional<bool> microphone() const = 0;

    // The sources of this desktop, or of the buses and services given.
    using Options = PermissionOptions;
    static std::unique_ptr<PermissionSources> system(Options options = {});

signals:
    // A live reading may have changed.
    void changed();

protected:
    using QObject::QObject;
};

// The states of the permission rows. refresh() sends every bounded read at
// once, in parallel; the rows redraw when they answer.
class PermissionProbe : public QObject
{
    Q_OBJECT
public:
    static PermissionProbe& shared();
    // Tests put a probe of their own in the shared one's place; null: the
    // desktop's probe again.
    static void replaceShared(PermissionProbe* probe);
    explicit PermissionProbe(std::unique_ptr<PermissionSources> sources, QObject* parent = nullptr);
    ~PermissionProbe() override;

    // Asks again whatever is not being asked already.
    void refresh();

    // The eleven rows, read now: a row whose first answer is still out reads
    // not available.
    QList<PermissionRow> rows() const;
    std::optional<PermissionRow> row(const QString& id) const;
    // Whether the row's state has been read at least once.
    bool answered(const QString& id) const;
    // Granted or not needed.
    bool usable(const QString& id) const { return row(id) && row(id)->usable(); }

signals:
    // A state may read differently.
    void changed();

private:
    enum class Ask { accessibility, bluetooth, speech };
    void ask(Ask which);
    void answer(Ask which, bool value);

    std::unique_ptr<PermissionSources> m_sources;
    std::map<Ask, bool> m_answers; // the last answer of each bounded read
    std::map<Ask, bool> m_out;     // whether its call is out now
};
