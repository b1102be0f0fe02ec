#pragma once

#include "base/WorkQueue.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class NotchController;

// The developer's launch options: the timed open and close, the pinned open,
// and the demos that put the notch into a chosen state. Nothing runs unless
// an option is set; every step is skipped once this object is gone.
class DemoLaunch final : public QObject
{
    Q_OBJECT
public:
    // Reads the options; run() schedules what they ask for.
    DemoLaunch(NotchController& controller, WorkQueue& queue);

    // The launch options, read once from the environment.
    static const QHash<QString, QString>& env();
    static std::optional<double> envNumber(const QString& name);

    // Called once by the controller's start.
    void run();
    // True when an option or demo needs the notch open and kept open; read once.
    bool pinned() const;
    // The file-field demo holds a made-up drag: the pointer's own events stay out.
    bool holdsPointer() const { return m_fileField.has_value(); }

private:
    void developerLaunch();
    void pinnedOpen();
    void openAfterStep();
    // The content demos on a chosen state, then the drop-side ones.
    void contentDemos();
    void startDemos();
    // A file dropped on the notch at (420, 120), as a drag would bring it.
    void dropDemo();
    void after(double seconds, std::function<void()> body);

    NotchController& m_c;
    WorkQueue& m_queue;
    std::optional<double> m_openAfter;  // seconds after the start
    std::optional<double> m_closeAfter; // seconds after that open
    std::optional<double> m_fileField;  // pt below the notch of the made-up drag
    mutable std::optional<bool> m_pinned;
    std::vector<WorkItem> m_work; // each demo runs once
};
