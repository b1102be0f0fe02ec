#pragma once

#include "Desk/screen/DoneRules.h"
#include "pills/NotePill.h"
#include "platform/x11/WindowList.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

// What the "Done?" watch uses; the app fills it with the real ones.
struct WatchDoneServices
{
    qint64 me = 0;                                                // this program's process
    std::function<bool()> screenAccess;                           // the pre-flight
    std::function<std::vector<WindowList::Window>()> windows;     // front to back
    std::function<std::optional<QImage>(quint32 window)> capture; // none: failed
    std::function<QDateTime()> now;
    // Calls `then` after that many seconds; the watch drops a call that
    // comes after it stopped.
    std::function<void(double seconds, std::function<void()> then)> after;
    std::function<double()> quiet; // "done.quiet" as stored; 0 when unset
    std::function<void(const NotePill&, double seconds)> offer;
    std::function<void(const QString& title, const QString& body)> tell; // the phone, when away
};

// The screen-capture access pill shared by the screen tools.
namespace ScreenAccess {
// `tool` in curly quotes, such as "“Done?”".
NotePill pill(const QString& tool);
void ask(const QString& tool, const std::function<void(const NotePill&, double)>& offer);
} // namespace ScreenAccess

// Watches one window until it has changed and then stayed still.
class WatchDone : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { settled, gone, timedOut, cancelled };

    explicit WatchDone(WatchDoneServices services, QObject* parent = nullptr);
    // The tool's, on this computer's windows, pills and phone.
    static WatchDone& shared();

    // Starts a watch of the front window, or stops the running one.
    void toolTapped();
    // Ends a running watch without a word.
    void stop();
    // The watched window's name; none when idle.
    const std::optional<QString>& watching() const { return m_watching; }

    // A picture as the detector compares it: 64 × 40 bytes of grey.
    static QByteArray thumbnail(const QImage& picture);

signals:
    void watchingChanged();

private:
    void pass(quint64 run);
    void finish(Outcome outcome);
    void say(const QString& title, const QString& line);

    WatchDoneServices m_services;
    std::optional<QString> m_watching;
    quint64 m_run = 0; // bumped on every start and stop, so late passes drop out
    DoneRules::Target m_target;
    double m_quiet = 15;
    QDateTime m_started;
    DoneRules::Watch m_watch;
    bool m_told = false;
    int m_failures = 0;
};
