#include "Tovo/sales/MeetingWatch.h"

#include "Desk/DeskEvent.h"
#include "Desk/MeetingLink.h"
#include "Desk/MeetingRules.h"
#include "Desk/calendar/CalendarModel.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/sales/BuyerMatcher.h"
#include "base/Defaults.h"
#include "base/Guarded.h"
#include "privacy/VeilCenter.h"
#include "settings/ModeRules.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

const QString kChoiceKey = QStringLiteral("desk.meeting.choice");
constexpr qint64 kVeilLead = 120; // seconds before the start

QString note(const TovoHub& hub)
{
    return hub.status().sentence();
}

bool signedIn(const TovoHub& hub)
{
    return hub.session() && hub.status().kind == TovoStatus::Kind::signedIn;
}

// The platform's part of a pill: left out only where the simple mode leaves
// the platform out.
bool enrichment()
{
    return ModeRules::allows(ModeRules::Extra::tovo);
}

} // namespace

MeetingWatch& MeetingWatch::shared()
{
    static QPointer<MeetingWatch> instance;
    if (!instance)
        instance = new MeetingWatch(TovoHub::shared(), CalendarModel::shared(),
                                    QCoreApplication::instance());
    return *instance;
}

MeetingWatch::MeetingWatch(TovoHub& hub, CalendarModel& cal, QObject* parent)
    : MeetingWatch(hub, cal, Services{}, parent)
{}

MeetingWatch::MeetingWatch(TovoHub& hub, CalendarModel& cal, const Services& services,
                           QObject* parent)
    : BuyerSource(parent)
    , m_hub(hub)
    , m_cal(cal)
    , m_services(services)
{}

MeetingWatch::~MeetingWatch() = default;

VeilCenter& MeetingWatch::veil() const
{
    return m_services.veil ? *m_services.veil : VeilCenter::shared();
}

Defaults& MeetingWatch::settings() const
{
    return m_services.settings ? *m_services.settings : Defaults::standard();
}

void MeetingWatch::start()
{
    m_cal.onChange = guarded(this, &MeetingWatch::evaluate);
    evaluate();
}

void MeetingWatch::evaluate()
{
    const QDateTime at = now();
    const QList<DeskEvent> soon = MeetingRules::soon(m_cal.events(), at);
    if (soon.isEmpty()) {
        if (!m_matches.isEmpty())
            setMatches({});
        if (!veil().scheduled().empty())
            veil().setScheduled({});
        return;
    }
    cycle(soon, at);
}

void MeetingWatch::cycle(const QList<DeskEvent>& events, const QDateTime& at)
{
    const quint64 generation = ++m_generation;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_running = done->future();
    loadIndex().then(this, [this, generation, events, at, done] {
        // a newer evaluation took over while the index loaded
        if (generation != m_generation) {
            done->finish();
            return;
        }
        QHash<QString, BuyerMatch> matches;
        for (const DeskEvent& e : events)
            matches.insert(e.id, resolve(e));
        setMatches(matches);

        VeilReasons reasons;
        if (buyerVeil(events, m_matches, at))
            reasons.insert(VeilReason::buyerMeeting());
        if (veil().scheduled() != reasons)
            veil().setScheduled(reasons);

        raise(MeetingRules::duePills(events, m_shown, at), 0, done);
    });
}

// The due pills one after the other: an upcoming pill of a one-buyer meeting
// waits for its brief.
void MeetingWatch::raise(const QList<DueMeetingPill>& due, int next, const Done& done)
{
    if (next >= due.size()) {
        done->finish();
        return;
    }
    const DueMeetingPill& pill = due[next];
    m_shown.insert(pill.key);
    const bool enriched = enrichment();
    if (enriched && pill.phase == DeskClock::Phase::upcoming && match(pill.event.id).asOne()) {
        loadBrief(pill.event).then(this, [this, due, next, enriched, done] {
            present(due[next], enriched);
            raise(due, next + 1, done);
        });
        return;
    }
    present(pill, enriched);
    raise(due, next + 1, done);
}

void MeetingWatch::present(const DueMeetingPill& due, bool enriched)
{
    MeetingPill pill{.eventID = due.event.id,
                     .title = due.event.title,
                     .start = due.event.start,
                     .phase = due.phase,
                     .hasLink = due.event.link.has_value()};
    if (enriched) {
        const BuyerMatch m = match(due.event.id);
        if (const BuyerMatch::One* one = m.asOne(); one && !one->name.isEmpty())
            pill.buyer = one->name;
        if (const BuyerMatch::Many* many = m.asMany())
            pill.candidates = int(many->candidates.size());
    }
    if (onPill)
        onPill(pill);
}

QFuture<void> MeetingWatch::loadIndex()
{
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> future = done->future();
    if (!m_hub.session()) {
        m_index.reset();
        m_indexTag.reset();
        done->finish();
        return future;
    }
    if (m_hub.status().kind != TovoStatus::Kind::signedIn) {
        m_hub.refresh().then(this, [this, done] {
            if (signedIn(m_hub))
                fetchIndex(done);
            else
                done->finish();
        });
        return future;
    }
    fetchIndex(done);
    return future;
}

void MeetingWatch::fetchIndex(const Done& done)
{
    if (!m_hub.features().contains(QStringLiteral("index"))) {
        done->finish();
        return;
    }
    m_hub.client()
        .fetch<NameIndexDTO>(QString::fromLatin1(KeshRoutes::index), m_hub.session()->token,
                             m_indexTag, KeshRoutes::readTimeout)
        .then(this, [this, done](const TovoFetch<NameIndexDTO>& got) {
            if (const auto* fresh = std::get_if<TovoFetched<NameIndexDTO>>(&got)) {
                m_index = fresh->record;
                m_indexTag = fresh->etag;
            } else if (const auto* fail = std::get_if<TovoFail>(&got);
                       fail && fail->kind == TovoFail::Kind::signedOut) {
                m_hub.dropSession();
                m_index.reset();
                m_indexTag.reset();
            }
            // a 304 and every other failure keep the index and its tag
            done->finish();
        });
}

BuyerMatch MeetingWatch::resolve(const DeskEvent& event) const
{
    if (const std::optional<QString> chosen = choice(event.id)) {
        if (chosen->isEmpty())
            return BuyerMatch::nobody();
        QString name;
        if (m_index) {
            for (const NameIndexDTO::Client& c :
                 m_index->clients.value_or(QList<NameIndexDTO::Client>()))
                if (c.id == *chosen) {
                    name = c.name.value_or(QString());
                    break;
                }
        }
        return BuyerMatch::one(*chosen, name, QStringLiteral("your choice"));
    }
    if (!m_index)
        return BuyerMatch::nobody();
    return BuyerMatcher::match(text(event), *m_index);
}

QString MeetingWatch::text(const DeskEvent& event)
{
    return (QStringList{event.title} + event.attendees).join(QStringLiteral(" · "));
}

bool MeetingWatch::buyerVeil(const QList<DeskEvent>& events,
                             const QHash<QString, BuyerMatch>& matches, const QDateTime& now)
{
    return std::any_of(events.begin(), events.end(), [&](const DeskEvent& e) {
        const auto found = matches.constFind(e.id);
        return !e.allDay && now < e.end && now >= e.start.addSecs(-kVeilLead) &&
               found != matches.constEnd() && !found->isNobody();
    });
}

BuyerMatch MeetingWatch::match(const QString& eventID) const
{
    return m_matches.value(eventID, BuyerMatch::nobody());
}

std::optional<MeetingBrief> MeetingWatch::brief(const QString& eventID) const
{
    const auto found = m_briefs.constFind(eventID);
    if (found == m_briefs.constEnd())
        return std::nullopt;
    return *found;
}

QVariantMap MeetingWatch::storedChoices() const
{
    const std::optional<QVariantMap> stored = settings().object(kChoiceKey);
    if (!stored)
        return {};
    for (auto it = stored->begin(); it != stored->end(); ++it)
        if (it.value().typeId() != QMetaType::QString)
            return {};
    return *stored;
}

std::optional<QString> MeetingWatch::choice(const QString& eventID) const
{
    const QVariantMap stored = storedChoices();
    const auto found = stored.constFind(eventID);
    if (found == stored.constEnd())
        return std::nullopt;
    return found->toString();
}

void MeetingWatch::choose(const QString& eventID, const std::optional<QString>& clientId)
{
    QMap<QString, QString> choices;
    const QVariantMap stored = storedChoices();
    for (auto it = stored.begin(); it != stored.end(); ++it)
        choices.insert(it.key(), it.value().toString());
    choices = MeetingRules::pruned(choices, now());
    choices.insert(eventID, clientId.value_or(QString()));
    QVariantMap written;
    for (auto it = choices.begin(); it != choices.end(); ++it)
        written.insert(it.key(), it.value());
    settings().set(kChoiceKey, written);
    if (m_briefs.remove(eventID) > 0)
        emit briefsChanged();
    evaluate();
}

void MeetingWatch::fetchBrief(const DeskEvent& event)
{
    loadBrief(event);
}

QFuture<void> MeetingWatch::loadBrief(const DeskEvent& event)
{
    const BuyerMatch m = match(event.id);
    const BuyerMatch::One* one = m.asOne();
    if (!one)
        return QtFuture::makeReadyFuture();
    const QString id = event.id;
    if (!signedIn(m_hub)) {
        setBrief(id, Brief::note(note(m_hub)));
        return QtFuture::makeReadyFuture();
    }
    if (!m_hub.features().contains(QStringLiteral("who"))) {
        setBrief(id, Brief::note(TovoStatus::olderServer().sentence()));
        return QtFuture::makeReadyFuture();
    }
    setBrief(id, Brief::loading());
    const QString token = m_hub.session()->token;
    const QString clientId = one->clientId;
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    const auto store = [this, id, clientId, done](Brief brief) {
        if (const auto* answer = std::get_if<Brief::Answer>(&brief.value)) {
            const auto& client = answer->who.client;
            if (!client || client->id != clientId)
                brief = Brief::note(
                    QStringLiteral("TOVO answered for another buyer — open TOVO to check"));
        }
        setBrief(id, brief);
        done->finish();
    };
    who(one->name, QStringLiteral("name"), token)
        .then(this, [this, clientId, token, store](const Brief& first) {
            const auto* answer = std::get_if<Brief::Answer>(&first.value);
            const std::optional<QString> unit =
                answer && answer->who.match == QStringLiteral("many") && m_index
                    ? m_index->unitName(clientId)
                    : std::nullopt;
            if (!unit) {
                store(first);
                return;
            }
            who(*unit, QStringLiteral("dov"), token).then(this, store);
        });
    return done->future();
}

QFuture<MeetingBrief> MeetingWatch::who(const QString& q, const QString& kind, const QString& token)
{
    return m_hub.client()
        .fetch<WhoDTO>(KeshClient::whoPath(q, kind), token, std::nullopt, KeshRoutes::readTimeout)
        .then(this, [this](const TovoFetch<WhoDTO>& got) {
            if (const auto* fresh = std::get_if<TovoFetched<WhoDTO>>(&got))
                return Brief::answer(fresh->record);
            if (std::holds_alternative<TovoNotModified>(got))
                return Brief::note(QStringLiteral("No answer"));
            const TovoFail& fail = std::get<TovoFail>(got);
            if (fail.kind == TovoFail::Kind::signedOut) {
                m_hub.dropSession();
                return Brief::note(note(m_hub));
            }
            return Brief::note(
                fail.sentence(QStringLiteral("Needs your six-digit code — open TOVO…")));
        });
}

void MeetingWatch::setMatches(const QHash<QString, BuyerMatch>& matches)
{
    if (m_matches == matches)
        return;
    m_matches = matches;
    emit matchesChanged();
}

void MeetingWatch::setBrief(const QString& eventID, const Brief& brief)
{
    const auto found = m_briefs.constFind(eventID);
    if (found != m_briefs.constEnd() && *found == brief)
        return;
    m_briefs.insert(eventID, brief);
    emit briefsChanged();
}
