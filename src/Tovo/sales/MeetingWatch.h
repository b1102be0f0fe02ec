#pragma once

#include "Tovo/connection/NameIndexDTO.h"
#include "Tovo/sales/BuyerSource.h"
#include "pills/MeetingPill.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class CalendarModel;
class Defaults;
class TovoHub;
class VeilCenter;
struct DeskEvent;
struct DueMeetingPill;

// The meeting watch: which platform buyer each meeting of the next two hours
// is with (the user's choice, else the buyer matcher over the name index),
// that buyer's brief before the meeting, the meeting pills at T−10 and T−2,
// and the veil from two minutes before a buyer meeting until its end.
class MeetingWatch final : public BuyerSource
{
    Q_OBJECT
public:
    using Brief = MeetingBrief;

    // Where the veil and the stored choices live; empty fields take the
    // shared veil and the standard settings.
    struct Services
    {
        VeilCenter* veil = nullptr;
        Defaults* settings = nullptr;
    };

    static MeetingWatch& shared();
    MeetingWatch(TovoHub& hub, CalendarModel& cal, QObject* parent = nullptr);
    MeetingWatch(TovoHub& hub, CalendarModel& cal, const Services& services,
                 QObject* parent = nullptr);
    ~MeetingWatch() override;

    // By occurrence id: the soon events' matches, replaced whole each cycle.
    const QHash<QString, BuyerMatch>& matches() const { return m_matches; }
    // By occurrence id; an entry stays until replaced or the user re-chooses.
    const QHash<QString, Brief>& briefs() const { return m_briefs; }
    const std::optional<NameIndexDTO>& index() const { return m_index; }
    const std::optional<QString>& indexTag() const { return m_indexTag; }
    // The keys of the meeting pills raised; never emptied.
    const QSet<QString>& shown() const { return m_shown; }
    // The cycle in progress, or the last one; finished once its pills are raised.
    QFuture<void> running() const { return m_running; }

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    std::function<void(const MeetingPill&)> onPill;

    // Follows the calendar's changes, then evaluates once.
    void start();
    // Re-reads the soon events; a cycle of index load, matches, veil and pills.
    void evaluate();

    BuyerMatch match(const QString& eventID) const override;
    std::optional<Brief> brief(const QString& eventID) const override;
    void choose(const QString& eventID, const std::optional<QString>& clientId) override;
    void fetchBrief(const DeskEvent& event) override;
    // The same, finished once the brief is stored.
    QFuture<void> loadBrief(const DeskEvent& event);

    // The stored choice for the occurrence: a client id, "" for "no buyer".
    std::optional<QString> choice(const QString& eventID) const;

    // Whether some soon, timed event with a buyer (one or several) is within
    // two minutes of its start or under way at `now`.
    static bool buyerVeil(const QList<DeskEvent>& events, const QHash<QString, BuyerMatch>& matches,
                          const QDateTime& now);
    // What the matcher reads of an event: its title and attendees, joined by " · ".
    static QString text(const DeskEvent& event);

private:
    void setMatches(const QHash<QString, BuyerMatch>& matches);
    void setBrief(const QString& eventID, const Brief& brief);

    using Done = std::shared_ptr<QPromise<void>>;
    void cycle(const QList<DeskEvent>& events, const QDateTime& at);
    void raise(const QList<DueMeetingPill>& due, int next, const Done& done);
    void present(const DueMeetingPill& due, bool enriched);
    QFuture<void> loadIndex();
    void fetchIndex(const Done& done);
    BuyerMatch resolve(const DeskEvent& event) const;
    QFuture<Brief> who(const QString& q, const QString& kind, const QString& token);
    QVariantMap storedChoices() const;
    VeilCenter& veil() const;
    Defaults& settings() const;

    TovoHub& m_hub;
    CalendarModel& m_cal;
    Services m_services;
    QHash<QString, BuyerMatch> m_matches;
    QHash<QString, Brief> m_briefs;
    std::optional<NameIndexDTO> m_index;
    std::optional<QString> m_indexTag;
    QSet<QString> m_shown;
    QFuture<void> m_running;
    quint64 m_generation = 0; // bumped by each evaluation that starts a cycle
};
