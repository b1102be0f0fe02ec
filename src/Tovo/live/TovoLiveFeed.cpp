// One poll cycle of the live feed, the replies it brings in, marking a reply
// handled, the web app's links, and what the ears and the pulse rows show.
#include "Tovo/connection/TovoHub.h"
#include "Tovo/live/ReplyArrivals.h"
#include "Tovo/live/TovoLive.h"

#include <algorithm>
#include <iterator>

namespace {

const QString kPulsePath = QStringLiteral("/api/_notch/pulse");
const QString kRepliesPath = QStringLiteral("/api/_notch/replies");
const QString kPulseFeature = QStringLiteral("pulse");
const QString kRepliesFeature = QStringLiteral("replies");
const QString kMissionsFeature = QStringLiteral("missions");
constexpr double kReadLimit = 8; // s for each read of the feed
const QString kStepUp = QStringLiteral("Needs your six-digit code — open TOVO… to confirm");

QString notUpdated()
{
    return TovoStatus::olderServer().sentence();
}

template <class T> QFuture<T> ready(T value)
{
    return QtFuture::makeReadyFuture(std::move(value));
}

QFuture<void> ready()
{
    return QtFuture::makeReadyFuture();
}

} // namespace

QFuture<bool> TovoLive::cycle()
{
    if (!m_hub.session()) {
        resetFeed();
        return ready(false);
    }
    // a sign-in whose hello went unanswered is checked again, as a hub not signed in
    const bool recheck =
        m_hub.status().kind != TovoStatus::Kind::signedIn || m_hub.signInHelloFailed();
    QFuture<void> checked = recheck ? m_hub.refresh() : ready();
    return checked.then(this, [this] { return afterCheck(); }).unwrap();
}

QFuture<bool> TovoLive::afterCheck()
{
    if (!m_hub.session()) {
        resetFeed();
        return ready(false);
    }
    const QString token = m_hub.session()->token;
    const TovoStatus status = m_hub.status();
    switch (status.kind) {
    case TovoStatus::Kind::signedIn:
        break;
    case TovoStatus::Kind::unreachable:
    case TovoStatus::Kind::refused:
        setLastWhy(status.text);
        return ready(true);
    case TovoStatus::Kind::olderServer:
        setLastWhy(notUpdated());
        return ready(true);
    case TovoStatus::Kind::notChecked:
    case TovoStatus::Kind::checking:
    case TovoStatus::Kind::signedOut:
    case TovoStatus::Kind::revoked:
    case TovoStatus::Kind::expired:
        resetFeed();
        return ready(false);
    }
    if (!m_hub.features().contains(kPulseFeature)) {
        setLastWhy(notUpdated());
        return ready(true);
    }
    return m_hub.client()
        .fetch<PulseDTO>(kPulsePath, token, m_etag, kReadLimit)
        .then(this,
              [this, token](const TovoFetch<PulseDTO>& got) { return afterPulse(got, token); })
        .unwrap();
}

QFuture<bool> TovoLive::afterPulse(const TovoFetch<PulseDTO>& got, const QString& token)
{
    if (const auto* fresh = std::get_if<TovoFetched<PulseDTO>>(&got)) {
        setPulse(fresh->record);
        setPulseAt(now());
        m_etag = fresh->etag;
        setLastWhy(std::nullopt);
        return fetchReplies(token)
            .then(this, [this, token] { return pollWatchers(token); })
            .unwrap();
    }
    if (std::holds_alternative<TovoNotModified>(got)) {
        setPulseAt(now());
        setLastWhy(std::nullopt);
        return pollWatchers(token);
    }
    // a failed pulse polls no watcher in this cycle
    return ready(handle(std::get<TovoFail>(got)));
}

QFuture<bool> TovoLive::pollWatchers(const QString& token)
{
    const auto poll = [token](const LiveWatchers::Poll& watcher) {
        return watcher ? watcher(token) : ready();
    };
    const LiveWatchers w = watchers;
    const bool missions = m_hub.features().contains(kMissionsFeature);
    return poll(w.leads)
        .then(this, [poll, w] { return poll(w.events); })
        .unwrap()
        .then(this, [poll, w, missions] { return missions ? poll(w.missions) : ready(); })
        .unwrap()
        .then(this, [] { return true; });
}

bool TovoLive::handle(const TovoFail& failure)
{
    switch (failure.kind) {
    case TovoFail::Kind::signedOut:
        m_hub.dropSession();
        resetFeed();
        return false;
    case TovoFail::Kind::refused:
        setLastWhy(failure.text);
        return true;
    case TovoFail::Kind::unreachable:
        setLastWhy(failure.why.sentence());
        return true;
    case TovoFail::Kind::olderServer:
        setLastWhy(notUpdated());
        return true;
    case TovoFail::Kind::stepUp:
        setLastWhy(std::nullopt);
        return true;
    }
    return true;
}

QFuture<void> TovoLive::fetchReplies(const QString& token)
{
    if (!m_hub.features().contains(kRepliesFeature))
        return ready();
    return m_hub.client()
        .fetch<RepliesDTO>(kRepliesPath, token, std::nullopt, kReadLimit)
        .then(this, [this](const TovoFetch<RepliesDTO>& got) {
            if (const auto* fresh = std::get_if<TovoFetched<RepliesDTO>>(&got))
                takeReplies(fresh->record);
            else if (const auto* fail = std::get_if<TovoFail>(&got))
                handle(*fail); // whether polling goes on is the pulse's to say
        });
}

void TovoLive::takeReplies(const RepliesDTO& answer)
{
    setRepliesConfigured(answer.configured);
    const QList<ReplyDTO> pills = ReplyArrivals::newPills(m_seen, answer.rows, now());
    QSet<QString> seen = m_seen.value_or(QSet<QString>());
    QList<ReplyDTO> open;
    for (const ReplyDTO& row : answer.rows) {
        seen.insert(row.id);
        if (!row.done.value_or(false))
            open.append(row);
    }
    m_seen = seen;
    setReplies(open);
    for (const ReplyDTO& message : pills) {
        setArrivals(m_arrivals + QList<ReplyDTO>{message});
        if (onArrival)
            onArrival(message);
    }
}

QFuture<std::optional<QString>> TovoLive::handled(const QString& id)
{
    if (!m_hub.session())
        return ready(std::optional<QString>(TovoStatus::signedOut().sentence()));
    return m_hub.client()
        .markHandled(id, m_hub.session()->token)
        .then(this, [this, id](const TovoResult<std::monostate>& result) -> std::optional<QString> {
            const auto* fail = std::get_if<TovoFail>(&result);
            if (!fail) {
                const auto other = [&id](const ReplyDTO& r) { return r.id != id; };
                QList<ReplyDTO> replies;
                std::copy_if(m_replies.begin(), m_replies.end(), std::back_inserter(replies),
                             other);
                setReplies(replies);
                QList<ReplyDTO> arrivals;
                std::copy_if(m_arrivals.begin(), m_arrivals.end(), std::back_inserter(arrivals),
                             other);
                setArrivals(arrivals);
                return std::nullopt;
            }
            switch (fail->kind) {
            case TovoFail::Kind::signedOut:
                m_hub.dropSession();
                resetFeed();
                return m_hub.status().sentence();
            case TovoFail::Kind::refused:
                return fail->text;
            case TovoFail::Kind::unreachable:
                return fail->why.sentence();
            case TovoFail::Kind::olderServer:
                return notUpdated();
            case TovoFail::Kind::stepUp:
                return kStepUp;
            }
            return fail->text;
        });
}

std::optional<QUrl> TovoLive::webURL(const QString& path) const
{
    const TovoBase& base = m_hub.base();
    // an IPv6 host goes between brackets, or its colons would read as a port
    const QString host = base.host.contains(QLatin1Char(':'))
                             ? QLatin1Char('[') + base.host + QLatin1Char(']')
                             : base.host;
    QString text = QStringLiteral("http://") + host;
    if (base.port != 80)
        text += QLatin1Char(':') + QString::number(base.port);
    text += QLatin1Char('/') + path;
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

PulseEars TovoLive::ears(bool veiled, const QDateTime& at) const
{
    if (!signedIn() || !m_pulse)
        return PulseEars::none();
    PulseEars ears;
    const auto& overdue = m_pulse->overdue;
    if (overdue && overdue->count && *overdue->count > 0)
        ears.overdue = overdue->count;
    if (m_pulse->waiting) {
        const qint64 sum = PulsePresenter::waitingSum(*m_pulse->waiting);
        if (sum > 0)
            ears.waiting = sum;
    }
    if (const auto urgent = FuseRules::mostUrgent(m_replies, at))
        ears.fuse = urgent->second;
    ears.stale = !m_pulseAt || m_pulseAt->msecsTo(at) > PulsePresenter::staleAfter * 1000;
    ears.terracotta = !veiled;
    return ears;
}

PulseBlock TovoLive::block(bool veiled, const QDateTime& at) const
{
    return PulsePresenter::block({.pulse = m_pulse,
                                  .fetchedAt = m_pulseAt,
                                  .now = at,
                                  .veiled = veiled,
                                  .status = m_hub.status(),
                                  .hasSession = m_hub.session().has_value(),
                                  .feature = m_hub.features().contains(kPulseFeature),
                                  .lastWhy = m_lastWhy});
}
