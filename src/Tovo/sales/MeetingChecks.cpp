#include "Tovo/sales/MeetingChecks.h"

#include "Desk/MeetingRules.h"
#include "Desk/calendar/CalendarSelfTest.h"
#include "Desk/calendar/MeetingPillText.h"
#include "Tovo/connection/NameIndexDTO.h"
#include "Tovo/sales/BuyerMatcher.h"
#include "Tovo/sales/MeetingWatch.h"
#include "base/Json.h"
#include "privacy/VeilRules.h"

namespace CalendarSelfTest {
namespace {

// c1 sorts before c2, c2 before c3 (one first name); c4's first word carries
// an accent; c5 is written in Arabic; c6 holds the particle "Abou"; c7 has no name.
const char* const kIndex = R"({
  "projects": [{"id": "p1", "name": "Tour Pilote", "location": ""}],
  "units": [
    {"id": "u1", "name": "F26-C3", "ref": "1001", "projectId": "p1"},
    {"id": "u2", "name": "F27-C4", "ref": "1102", "projectId": "p1"}
  ],
  "clients": [
    {"id": "c1", "name": "Tarek Pseudo"},
    {"id": "c2", "name": "Walid Dunmore"},
    {"id": "c3", "name": "Walid Oste"},
    {"id": "c4", "name": "Lúka Brenn"},
    {"id": "c5", "name": "سمير تجريبي"},
    {"id": "c6", "name": "Élio Abou Castrel"},
    {"id": "c7", "name": ""}
  ],
  "sales": [
    {"id": "s1", "clientId": "c1", "unitId": "u1", "projectId": "p1"},
    {"id": "s2", "clientId": "c2", "unitId": "u2", "projectId": "p1"}
  ]
})";

std::optional<NameIndexDTO> fixtureIndex()
{
    const auto json = nlohmann::ordered_json::parse(kIndex, nullptr, false);
    if (json.is_discarded())
        return std::nullopt;
    return NameIndexDTO::fromJson(json);
}

QString ids(const BuyerMatch& m)
{
    if (const BuyerMatch::One* one = m.asOne())
        return one->clientId;
    if (const BuyerMatch::Many* many = m.asMany()) {
        QStringList out;
        for (const BuyerMatch::Candidate& c : many->candidates)
            out << c.clientId;
        return out.join(u',');
    }
    return QStringLiteral("-");
}

QString truth(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QStringList keys(const QList<DueMeetingPill>& due)
{
    QStringList out;
    for (const DueMeetingPill& d : due)
        out << d.key;
    return out;
}

QString seconds(const QDateTime& t)
{
    return QString::number(t.toSecsSinceEpoch());
}

} // namespace

void matchChecks(const SelfTest::Reporter& report)
{
    const QString decodes = QStringLiteral("who: the index decodes");
    const std::optional<NameIndexDTO> index = fixtureIndex();
    if (!index) {
        report(decodes, false, QString());
        return;
    }
    const std::optional<QString> unit = index->unitName(QStringLiteral("c2"));
    report(QStringLiteral("who: the index decodes and a buyer's unit is found"),
           unit == QStringLiteral("F27-C4"), unit.value_or(QStringLiteral("nil")));

    struct Row
    {
        const char* label;
        const char* text;
        const char* want;
    };
    const Row rows[] = {
        {"a full name", "Visite KVT — Tarek Pseudo", "c1"},
        {"a first name two buyers share → a question", "Visite KVT — Walid", "c2,c3"},
        {"one word, one buyer, accents folded", "Call luka", "c4"},
        {"a unit found by its name", "Visite F26-C3", "c1"},
        {"a unit written without its dash", "visite f26c3", "c1"},
        {"a name and someone else's unit → a question", "F27-C4 and Tarek Pseudo", "c1,c2"},
        {"no buyer", "Lunch with the team", "-"},
        {"an Arabic name", "اجتماع مع سمير", "c5"},
        {"a particle alone names nobody", "Visite avec Abou", "-"},
        {"a time and a unit's reference name no unit", "10:30 call 1001", "-"},
    };
    for (const Row& r : rows) {
        const QString text = QString::fromUtf8(r.text);
        const QString got = ids(BuyerMatcher::match(text, *index));
        report(QStringLiteral("who: ") + QString::fromUtf8(r.label), got == QLatin1String(r.want),
               QStringLiteral("“") + text + QStringLiteral("” → ") + got);
    }

    DeskEvent visit = fixtureEvent(QStringLiteral("e"), QStringLiteral("Site visit"),
                                   fixtureTime(8, 9, 0), fixtureTime(8, 10, 0));
    visit.attendees = {QStringLiteral("Walid Dunmore")};
    const QString text = MeetingWatch::text(visit);
    report(QStringLiteral("who: an attendee's name counts"),
           ids(BuyerMatcher::match(text, *index)) == QLatin1String("c2"), text);

    const QString says = QStringLiteral("who: the card says what matched");
    const BuyerMatch full =
        BuyerMatcher::match(QStringLiteral("Visite KVT — Walid Dunmore"), *index);
    if (const BuyerMatch::One* one = full.asOne())
        report(says, one->on == QLatin1String("Walid Dunmore"), one->on);
    else
        report(says, false, QStringLiteral("no single match"));
}

void ruleChecks(const SelfTest::Reporter& report)
{
    const DeskEvent meeting =
        fixtureEvent(QStringLiteral("e1"), QStringLiteral("Visite KVT — Tarek Pseudo"),
                     fixtureTime(8, 9, 0), fixtureTime(8, 10, 0));
    {
        const QHash<QString, BuyerMatch> matched = {
            {meeting.id, BuyerMatch::one(QStringLiteral("c1"), QStringLiteral("Tarek Pseudo"),
                                         QStringLiteral("Tarek Pseudo"))}};
        QList<bool> got;
        QStringList shown;
        for (const QDateTime& t : {fixtureTime(8, 8, 57), fixtureTime(8, 8, 58),
                                   fixtureTime(8, 9, 30), fixtureTime(8, 10, 0)}) {
            got << MeetingWatch::buyerVeil({meeting}, matched, t);
            shown << truth(got.last());
        }
        report(QStringLiteral("veil: a buyer meeting veils from T−2 to its end"),
               got == QList<bool>{false, true, true, false}, SelfTest::listOf(shown));
    }
    report(QStringLiteral("veil: an event with no buyer never veils"),
           !MeetingWatch::buyerVeil({meeting}, {}, fixtureTime(8, 9, 30)), QString());
    {
        const VeilRules::Toggle t = VeilRules::toggle({VeilReason::buyerMeeting()}, {});
        const auto* refused = std::get_if<VeilRules::Refused>(&t);
        report(QStringLiteral("veil: the hotkey can't lift a buyer meeting"),
               refused && refused->reasons == std::vector<VeilReason>{VeilReason::buyerMeeting()},
               QString());
    }
    {
        const QString upcoming = QStringLiteral("e1#upcoming");
        const QList<QStringList> got = {
            keys(MeetingRules::duePills({meeting}, {}, fixtureTime(8, 8, 50))),
            keys(MeetingRules::duePills({meeting}, {upcoming}, fixtureTime(8, 8, 55))),
            keys(MeetingRules::duePills({meeting}, {upcoming}, fixtureTime(8, 8, 58))),
            keys(MeetingRules::duePills({meeting}, {}, fixtureTime(8, 9, 5))),
        };
        QStringList shown;
        for (const QStringList& k : got)
            shown << SelfTest::textList(k);
        report(QStringLiteral("pill: once at T−10, once at T−2, never once the meeting is on"),
               got == QList<QStringList>{{upcoming}, {}, {QStringLiteral("e1#starting")}, {}},
               shown.join(u' '));
    }
    {
        const QList<DeskEvent> events = {
            fixtureEvent(QStringLiteral("a"), QStringLiteral("x"), fixtureTime(8, 10, 30),
                         fixtureTime(8, 11, 0)),
            fixtureEvent(QStringLiteral("b"), QStringLiteral("y"), fixtureTime(8, 11, 30),
                         fixtureTime(8, 12, 0)),
            fixtureEvent(QStringLiteral("c"), QStringLiteral("z"), fixtureTime(8, 7, 0),
                         fixtureTime(8, 8, 30)),
        };
        QStringList got;
        for (const DeskEvent& e : MeetingRules::soon(events, fixtureTime(8, 9, 0)))
            got << e.id;
        report(QStringLiteral("who: only the next 2 h are matched"),
               got == QStringList{QStringLiteral("a")}, SelfTest::textList(got));
    }
    {
        const QMap<QString, QString> choices = {
            {QStringLiteral("x@") + seconds(fixtureTime(6, 9, 0)), QStringLiteral("c1")},
            {QStringLiteral("y@") + seconds(fixtureTime(8, 9, 0)), QStringLiteral("c2")},
            {QStringLiteral("garbage"), QStringLiteral("c3")},
        };
        const QMap<QString, QString> kept = MeetingRules::pruned(choices, fixtureTime(8, 10, 0));
        QStringList pairs;
        for (auto it = kept.begin(); it != kept.end(); ++it)
            pairs << SelfTest::quoted(it.key()) + QStringLiteral(": ") +
                         SelfTest::quoted(it.value());
        report(QStringLiteral("who: Pendrel's choices are kept a day, ids only"),
               kept.values() == QStringList{QStringLiteral("c2")}, SelfTest::listOf(pairs));
    }
    {
        const MeetingPill pill{.eventID = QStringLiteral("e"),
                               .title = QStringLiteral("Visite"),
                               .start = QDateTime::currentDateTimeUtc().addSecs(600),
                               .phase = DeskClock::Phase::upcoming,
                               .buyer = QStringLiteral("Tarek Pseudo"),
                               .candidates = 1,
                               .hasLink = false};
        const QString line = MeetingPillText::line(pill, true, QDateTime::currentDateTimeUtc());
        report(QStringLiteral("pill: the buyer goes through the veil"),
               line == QStringLiteral("in 10 min · T.P."), line);
    }
}

} // namespace CalendarSelfTest
