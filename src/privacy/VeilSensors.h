#pragma once

#include "base/WorkQueue.h"
#include "privacy/VeilReason.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

// One active output as the display reasons see it.
struct DisplayFact
{
    quint32 output = 0;
    quint32 crtc = 0;
    QRect geometry;     // the CRTC's
    QByteArray edid;    // empty when the output has none
    QString screenName; // the screen's maker and model, empty when unknown
    bool builtin = false;
    bool virtual_ = false; // a screen no monitor shows: no EDID and no physical size
    bool operator==(const DisplayFact&) const = default;
};
using DisplayFacts = std::vector<DisplayFact>;

// Where the sensors' readings come from; empty members read the system.
struct VeilSensorServices
{
    WorkQueue* queue = nullptr; // none: the main queue
    std::function<VeilReasons()> displays;
    std::function<bool()> cameraRunning;
    std::function<QStringList()> micBundleIDs; // in the users' order
    std::function<std::optional<QString>()> recorder;
    std::function<bool()> screenWatcher; // whether a watcher is present now
};

// Watches for what lets someone else see the screen (a mirrored, changing
// or external display, a running camera, a meeting app on the microphone, a
// screen recorder) and hands every evaluated set to `report`. Notices are
// debounced; what sends none is rechecked once a minute.
class VeilSensors : public QObject
{
    Q_OBJECT
public:
    using Report = std::function<void(const VeilReasons&)>;

    // The last started sensors; every system notice reaches them through it.
    static QPointer<VeilSensors> current;

    explicit VeilSensors(Report report, VeilSensorServices services = {},
                         QObject* parent = nullptr);
    ~VeilSensors() override;

    // Follows displays, window launches and quits, cameras and the minute,
    // makes these sensors `current` and evaluates.
    void start();
    void evaluate();
    // One evaluation 0.15 s from the first call of a burst.
    void soon(bool rescan);
    // The minute check: reports only when the watcher or the recorder changed.
    void tick();
    // A display notice: the change begins now and ends with an evaluation 0.8 s later.
    void displaysChanged();

    bool reconfiguring() const { return m_reconfiguring; }

    // "veil.screenWatcher"; true unless it holds the Boolean false.
    static bool screenWatcherEnabled();
    static VeilReasons displayReasons();
    // At most 16 outputs; an output in a mirror set (its CRTC shared, or its
    // geometry equal to another's) gives mirroring, any other external one
    // its own untrustedDisplay.
    static VeilReasons displayReasons(const DisplayFacts& facts);
    static DisplayFacts displayFacts();
    // "vendor-product-serial" in decimal; empty for a block under 16 bytes.
    static QString edidId(const QByteArray& edid);
    // The monitor-name descriptor; empty when there is none.
    static QString edidName(const QByteArray& edid);
    static QStringList cameraDevices();
    static bool cameraRunning();
    static std::optional<QString> recorderRunning();
    // The recorder among the windows' processes (by identity), else among all
    // processes under procRoot (by executable name, else by comm).
    static std::optional<QString> recorderAmong(const QList<qint64>& windowPids,
                                                const QString& procRoot);
    // The distinct processes recording on, or playing to, the sound server.
    static int audioProcesses();

private:
    QStringList micBundleIDs() const;
    bool watcherNow() const;
    std::optional<QString> scan() const;
    WorkQueue& queue() const;

    Report m_report;
    VeilSensorServices m_services;
    QTimer* m_timer = nullptr; // the minute check; a child, made by start
    bool m_reconfiguring = false;
    bool m_pending = false;            // a debounced evaluation is on its way
    WorkItem m_soon;                   // that evaluation
    std::vector<WorkItem> m_ends;      // a display change's own end, one per notice
    std::optional<QString> m_recorder; // found by the last scan
    bool m_scanRecorders = true;       // the next evaluation scans first
    bool m_watched = false;            // the screen watcher at the last evaluation
    std::unique_ptr<QObject> m_displayWatch;
    bool m_started = false;
};
