#include "privacy/CallBar.h"

#include "platform/x11/WindowList.h"
#include "privacy/PrivacyRules.h"

#include <QCoreApplication>
#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr double kFrontDelay = 0.35; // seconds for an activation to take effect
constexpr int kPillRank = 2;

NotePill hangUpPill(const QString& title, const QString& line, NotePill::Tint tint)
{
    return {.id = QStringLiteral("hangup"),
            .title = title,
            .line = line,
            .symbol = QStringLiteral("phone.down.fill"),
            .tint = tint,
            .action = NotePill::Action::of(NotePill::Action::Kind::none),
            .rank = kPillRank,
            .keepText = true};
}

} // namespace

CallBar::CallBar(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{}

void CallBar::update(const QList<MicUser>& users)
{
    const std::optional<Call> next = callOf(users);
    if (next == m_call)
        return;
    if (m_services.weekLog)
        m_services.weekLog(next.has_value());
    if (!next)
        setSince(std::nullopt);
    else if (!m_call)
        setSince(m_services.now ? m_services.now() : QDateTime::currentDateTimeUtc());
    setCall(next);
    if (onCallChanged)
        onCallChanged(m_call);
}

std::optional<CallBar::Call> CallBar::callOf(const QList<MicUser>& users) const
{
    for (const MicUser& user : users) {
        const QString app = HangUpRules::appBundle(user.bundleID);
        if (!HangUpRules::callApps().contains(app))
            continue;
        const QString name = PrivacyRules::known().value(app, user.name);
        return Call{.name = name, .bundle = app, .pid = appPid(app, user.pid)};
    }
    return std::nullopt;
}

// The first client window whose process is that app, else the capturing process.
qint32 CallBar::appPid(const QString& bundle, qint32 fallback) const
{
    if (!m_services.windows || !m_services.identity)
        return fallback;
    for (const WindowList::Window& window : m_services.windows->windows()) {
        if (window.ownerPID > 0 && m_services.identity(window.ownerPID) == bundle)
            return qint32(window.ownerPID);
    }
    return fallback;
}

void CallBar::hangUp()
{
    if (!m_call || m_busy)
        return;
    if (!m_services.trusted || !m_services.trusted()) {
        // The desktop's switch stays the user's to turn on.
        if (m_services.offer)
            m_services.offer(
                hangUpPill(
                    QStringLiteral("Hanging up needs Accessibility"),
                    QStringLiteral("Turn on accessibility in the desktop settings, then tap again"),
                    NotePill::Tint::amber),
                8);
        return;
    }
    setBusy(true);
    const Call call = *m_call;
    const bool wakeWeb = !call.bundle.startsWith(QLatin1String("com.apple."));
    auto walk = m_services.walk;
    QtConcurrent::run([walk, call, wakeWeb] {
        return walk ? walk(call, wakeWeb) : HangUpRules::Outcome::notFound;
    }).then(this, [this, call](HangUpRules::Outcome outcome) { finished(call, outcome); });
}

void CallBar::finished(const Call& call, HangUpRules::Outcome outcome)
{
    using Outcome = HangUpRules::Outcome;
    switch (outcome) {
    case Outcome::pressed:
        setBusy(false);
        if (m_services.offer)
            m_services.offer(hangUpPill(QStringLiteral("Hung up · ") + call.name, QString(),
                                        NotePill::Tint::plain),
                             4);
        return;
    case Outcome::asks:
    case Outcome::notFound:
        if (m_services.activate)
            m_services.activate(call.pid);
        break;
    case Outcome::noMeeting:
        break;
    }
    WorkQueue& queue = m_services.queue ? *m_services.queue : WorkQueue::main();
    m_outcome =
        queue.after(kFrontDelay, this, [this, call, outcome] { showOutcome(call, outcome); });
}

void CallBar::showOutcome(const Call& call, HangUpRules::Outcome outcome)
{
    setBusy(false);
    const std::optional<qint64> frontPid =
        m_services.windows ? m_services.windows->frontPID() : std::nullopt;
    const bool front = frontPid && *frontPid == call.pid;
    const auto words = HangUpRules::pill(outcome, call.name, front);
    if (words && m_services.offer)
        m_services.offer(hangUpPill(words->title, words->line, NotePill::Tint::amber), 8);
}

void CallBar::setCall(const std::optional<Call>& call)
{
    if (m_call == call)
        return;
    m_call = call;
    emit callChanged();
}

void CallBar::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void CallBar::setSince(const std::optional<QDateTime>& since)
{
    if (m_since == since)
        return;
    m_since = since;
    emit sinceChanged();
}

namespace HangUpButton {

Face face(const CallBar::Call& call, bool busy)
{
    return {.title = busy ? QStringLiteral("…") : QStringLiteral("End"),
            .symbol = QStringLiteral("phone.down.fill"),
            .kind = Kind::end,
            .help = QStringLiteral("Hang up ") + call.name};
}

void tap()
{
    CallBar::shared().hangUp();
}

} // namespace HangUpButton
