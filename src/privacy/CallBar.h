#pragma once

#include "base/WorkQueue.h"
#include "pills/NotePill.h"
#include "privacy/HangUpRules.h"
#include "privacy/MicUser.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class WindowList;

// The call under way: the call app holding the microphone, since when, and
// whether a hang-up is running.
class CallBar : public QObject
{
    Q_OBJECT
public:
    struct Call
    {
        QString name;   // the app's name as shown to the user
        QString bundle; // the call app's own identifier, never a helper's
        qint32 pid = 0; // the call app's process
        bool operator==(const Call&) const = default;
    };

    // What the call bar reads and pokes.
    struct Services
    {
        WindowList* windows = nullptr;               // clients, their pids and the active window
        std::function<QString(qint64 pid)> identity; // the rules' identifier of a process
        std::function<bool()> trusted;               // the desktop's accessibility switch is on
        // The hang-up walk; blocks, runs on the thread pool.
        std::function<HangUpRules::Outcome(const Call& call, bool wakeWeb)> walk;
        std::function<void(qint32 pid)> activate; // brings the pid's window forward
        std::function<void(const NotePill&, double seconds)> offer;
        std::function<void(bool on)> weekLog; // the week log's call counter
        WorkQueue* queue = nullptr;
        std::function<QDateTime()> now;
    };

    static CallBar& shared();
    explicit CallBar(Services services, QObject* parent = nullptr);

    const std::optional<Call>& call() const { return m_call; }
    bool busy() const { return m_busy; }
    const std::optional<QDateTime>& since() const { return m_since; }

    // The processes capturing audio now, in the capture sensors' order.
    void update(const QList<MicUser>& users);
    // Hangs the current call up unless there is none or one is running; the
    // outcome arrives later as a pill.
    void hangUp();

    // The Desk's call help; the Desk's setup fills it.
    std::function<void(const std::optional<Call>&)> onCallChanged;

signals:
    void callChanged();
    void busyChanged();
    void sinceChanged();

private:
    void setCall(const std::optional<Call>& call);
    void setBusy(bool busy);
    void setSince(const std::optional<QDateTime>& since);
    std::optional<Call> callOf(const QList<MicUser>& users) const;
    qint32 appPid(const QString& bundle, qint32 fallback) const;
    void finished(const Call& call, HangUpRules::Outcome outcome);
    void showOutcome(const Call& call, HangUpRules::Outcome outcome);

    Services m_services;
    std::optional<Call> m_call;
    bool m_busy = false;
    std::optional<QDateTime> m_since; // UTC
    WorkItem m_outcome;               // the outcome pill, 0.35 s after the walk
};

// The words and action of the cards' hang-up button.
namespace HangUpButton {
enum class Kind { end };
struct Face
{
    QString title;
    QString symbol;
    Kind kind = Kind::end;
    QString help;
    bool operator==(const Face&) const = default;
};
Face face(const CallBar::Call& call, bool busy);
// The button's tap.
void tap();
} // namespace HangUpButton
