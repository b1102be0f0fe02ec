#pragma once

#include "base/WorkQueue.h"
#include "platform/kernel/AppIdentity.h"
#include "privacy/MicUser.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>

class AudioSystem;
class Cameras;
class SessionEvents;
struct AudioEvent;

// Where the sensors' sound server, cameras, time and process names come from;
// shared() uses the real ones.
struct CaptureServices
{
    WorkQueue& queue;
    AudioSystem& audio;
    Cameras* cameras = nullptr;       // none: no camera is ever on
    SessionEvents* session = nullptr; // a wake reads again; none in tests
    std::function<double()> clock;    // seconds; empty: the media clock
    qint32 ownPid = 0;                // 0: this process
    // The Linux keys of a process; empty: read from /proc.
    std::function<AppIdentity::Keys(qint32 pid)> keys;
    std::function<void(const QString&)> log; // empty: a "[privacy]" line while logging is on
    std::function<void(const char*)> trace;  // tests: "sync" and "read" as they run
};

// The one observer of capture: which programs record from which microphone,
// which inputs exist and whether a camera runs. Change notices are debounced
// into one read of the whole picture; onChange runs after a read that
// changed it.
class CaptureSensors : public QObject
{
    Q_OBJECT
public:
    static CaptureSensors& shared();
    explicit CaptureSensors(const CaptureServices& services, QObject* parent = nullptr);

    const QList<MicUser>& micUsers() const { return m_micUsers; }
    const QList<InputInfo>& inputs() const { return m_inputs; }
    bool cameraOn() const { return m_cameraOn; }
    // The inputs the microphone users record from; the running inputs when
    // none can be told, and none while nobody captures.
    QList<InputInfo> inputsInUse() const { return inUse(m_micUsers, m_inputs); }
    static QList<InputInfo> inUse(const QList<MicUser>& users, const QList<InputInfo>& inputs);

    std::function<void()> onChange;
    // Once, after the first read that reached the sound server.
    std::function<void()> onFirstRead;

    // Follows the sound server, the cameras and wake; a second call does nothing.
    void start();
    // A sync soon, at most every 0.5 s; `read` also owes a read after it.
    void scheduleSync(bool read);
    // How long a sync asked for `sinceLastSync` seconds after the last one
    // waits: the rest of the 0.5 s, and at least 0.25 s, so a sync never runs
    // inside the sound server's notice.
    static double syncDelay(double sinceLastSync);
    // A read 0.25 s from now, replacing one already pending.
    void soon();

private:
    void first();
    void heard(const AudioEvent& event);
    void reachableChanged();
    bool sync();
    void read();
    QList<MicUser> users(QSet<QString>& procs) const;
    double now() const;
    void trace(const char* step) const;

    WorkQueue* m_queue;
    AudioSystem* m_audio;
    Cameras* m_cameras;
    SessionEvents* m_session;
    std::function<double()> m_clock;
    qint32 m_ownPid;
    std::function<AppIdentity::Keys(qint32)> m_keys;
    std::function<void(const QString&)> m_log;
    std::function<void(const char*)> m_trace;

    QList<MicUser> m_micUsers;
    QList<InputInfo> m_inputs;
    bool m_cameraOn = false;

    bool m_started = false;
    bool m_readReachable = false; // a read reached the server once
    QSet<QString> m_procWatch;    // the processes that have recording streams
    QSet<quint32> m_devWatch;     // the inputs
    QSet<QString> m_camWatch;     // the camera nodes watched for open and close
    QSet<QString> m_micProcs;     // the processes capturing at the last read
    QString m_defaultSource;      // the server's default source last seen
    WorkItem m_syncWork;
    WorkItem m_work;
    WorkItem m_startWait; // the first sync and read, waiting for the server
    double m_lastSync = -1e9;
    bool m_readAfterSync = false;
};
