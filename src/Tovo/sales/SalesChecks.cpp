#include "Tovo/sales/SalesChecks.h"

#include "Tovo/sales/LeadRules.h"
#include "Tovo/sales/SiteRules.h"
#include "Tovo/sales/SitesDTO.h"
#include "Tovo/sales/StockDTO.h"
#include "Tovo/sales/StockRules.h"
#include "Tovo/sales/views/StockSheet.h"
#include "base/Json.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace SalesChecks {

namespace {

using Json = nlohmann::ordered_json;
using SelfTest::listOf;
using SelfTest::optionalOf;
using SelfTest::realList;
using SelfTest::textList;

// The stock of one project on floors "7", "gf" and "12"; "other", a unit's
// "floor" and "saleMismatch" are no fields of the records.
const char* const kStock = R"({"projects":[{"id":"p1","name":"KVT",
  "counts":{"total":3,"sold":1,"available":1,"reserved":1,"other":0},
  "floors":[
    {"floor":"7","units":[
      {"id":"u1","name":"K07-C1","floor":7,"status":"sold","area":145,"price":310000,
       "overdue":true,"saleMismatch":false},
      {"id":"u2","name":"K07-C2","floor":7,"status":"available","area":120.5,"price":null,
       "overdue":false,"saleMismatch":false}]},
    {"floor":"gf","units":[
      {"id":"u3","name":"KG-C1","floor":"gf","status":"reserved","area":null,"price":250000,
       "overdue":null,"saleMismatch":false}]},
    {"floor":"12","units":[]}],
  "unplaced":[]}]})";

// Two projects, the second without phases; "month", "weight", "phaseId" and
// the milestone's "key" are no fields of the records.
const char* const kSites = R"({"projects":[
  {"id":"p1","name":"KVT","progress":42,"hasPlan":true,"link":"#site",
   "phases":[
     {"id":"a","name":"Shoring","key":"shoring","pct":100,"month":3,"weight":6,
      "plannedMonth":"2026-06","subs":[]},
     {"id":"b","name":"Concrete","key":"slab","pct":40,"month":18,"weight":28,
      "plannedMonth":"2027-09","subs":[
        {"name":"Ground floor","floor":"0","key":"slab:0","pct":100},
        {"name":"Floor 2","floor":"2","key":"slab:2","pct":100},
        {"name":"Floor 3","floor":"3","key":"slab:3","pct":50}]}],
   "nextMilestone":{"phaseId":"b","phase":"Concrete","step":"Completion of 3rd Floor Concrete",
     "key":"slab:3","plannedMonth":"2027-01","unlockable":{"count":6,"remaining":214000}}},
  {"id":"p2","name":"Cedar Court","progress":null,"hasPlan":false,"phases":[],
   "nextMilestone":null,"link":"#site"}]})";

template <class T> std::optional<T> decoded(const char* text)
{
    const Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded())
        return std::nullopt;
    return T::fromJson(value);
}

QString ids(const QList<LeadDTO>& leads)
{
    QStringList out;
    for (const LeadDTO& lead : leads)
        out << QString::number(lead.id);
    return listOf(out);
}

} // namespace

void leads(const QDateTime& now, const std::function<QString(const QDateTime&)>& iso,
           const SelfTest::Reporter& report)
{
    const auto row = [&](qint64 id, int secondsAgo, std::optional<QString> contacted = {}) {
        return LeadDTO{.id = id,
                       .name = QStringLiteral("Tarek Pseudo"),
                       .project = QStringLiteral("KVT"),
                       .message = QStringLiteral("Interested in 3 bedrooms"),
                       .source = QStringLiteral("site"),
                       .page = QStringLiteral("/kvt"),
                       .receivedAt = iso(now.addSecs(-secondsAgo)),
                       .contactedAt = std::move(contacted),
                       .hasPhone = true,
                       .hasEmail = false};
    };
    const QString first = ids(LeadRules::newPills(
        std::nullopt,
        {row(1, 600), row(2, 7200), row(3, 300, QStringLiteral("2026-10-08T09:00:00Z"))}, now));
    report(QStringLiteral(
               "leads: the first read only drops what came in the last hour and nobody contacted"),
           first == QStringLiteral("[1]"), first);
    const QString later =
        ids(LeadRules::newPills(QSet<qint64>{1, 2, 3}, {row(1, 900), row(4, 60)}, now));
    report(QStringLiteral("leads: afterwards, every new enquiry once"),
           later == QStringLiteral("[4]"), later);

    const std::optional<QDateTime> site = LeadRules::date(QStringLiteral("2026-10-08 10:31:00"));
    const std::optional<QDateTime> portal =
        LeadRules::date(QStringLiteral("2026-10-08T10:31:00.000Z"));
    const QDateTime want(QDate(2026, 10, 8), QTime(10, 31), Qt::UTC);
    report(QStringLiteral("leads: the portal's two date forms read the same instant"),
           site && portal && *site == want && *portal == want,
           optionalOf(
               site ? std::optional(site->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                                    QStringLiteral(" +0000"))
                    : std::nullopt));

    QStringList words;
    for (const int seconds : {20, 420, 10800})
        words << LeadRules::ago(iso(now.addSecs(-seconds)), now);
    words << LeadRules::ago(std::nullopt, now);
    report(QStringLiteral("leads: the stopwatch words"),
           words == QStringList{QStringLiteral("just now"), QStringLiteral("7 min ago"),
                                QStringLiteral("3 h ago"), QStringLiteral("—")},
           textList(words));
}

void stock(const SelfTest::Reporter& report)
{
    const std::optional<StockDTO> stock = decoded<StockDTO>(kStock);
    const bool shaped = stock && !stock->projects.isEmpty() &&
                        stock->projects.front().floors.size() >= 2 &&
                        stock->projects.front().floors.at(0).units.size() >= 2 &&
                        !stock->projects.front().floors.at(1).units.isEmpty();
    if (!shaped) {
        report(QStringLiteral("stock: the server's shape decodes"), false, QString());
        return;
    }
    const StockProjectDTO& project = stock->projects.front();
    const StockUnitDTO& u1 = project.floors.at(0).units.at(0);
    const StockUnitDTO& u2 = project.floors.at(0).units.at(1);
    const StockUnitDTO& u3 = project.floors.at(1).units.at(0);

    report(QStringLiteral("stock: the hover line, the server's figures, “—” for what is not "
                          "entered"),
           StockRules::line(u1, false) == QStringLiteral("K07-C1 · sold · 145 m² · $310,000") &&
               StockRules::line(u2, false) == QStringLiteral("K07-C2 · available · 120.5 m² · —") &&
               StockRules::line(u3, false) == QStringLiteral("KG-C1 · reserved · — · $250,000"),
           StockRules::line(u2, false));
    report(QStringLiteral("stock: under the veil a sold price is hidden, an available one is not"),
           StockRules::line(u1, true).endsWith(QStringLiteral("$•••")) &&
               StockRules::line(u3, true).endsWith(QStringLiteral("$250,000")),
           QString());
    report(QStringLiteral("stock: copy only what can still be sold"),
           !StockSheet::copyable(u1.status) && StockSheet::copyable(u2.status) &&
               StockSheet::copyable(u3.status),
           QString());

    QStringList floors;
    for (const StockFloorDTO& floor : StockRules::topDown(project.floors))
        floors << floor.floor;
    report(QStringLiteral("stock: floors top-down, the ground floor last"),
           floors == QStringList{QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("gf")},
           textList(floors));
    const QString counts = StockRules::counts(project.counts);
    report(QStringLiteral("stock: the counts line"),
           counts == QStringLiteral("1 sold · 1 reserved · 1 available"), counts);
}

void sites(const QDate& today, const SelfTest::Reporter& report)
{
    const std::optional<SitesDTO> sites = decoded<SitesDTO>(kSites);
    report(QStringLiteral("sites: the server's answer decodes, a project without phases included"),
           sites && sites->projects.size() == 2, QString());
    const bool any = sites && !sites->projects.isEmpty();
    const std::optional<SiteProjectDTO> p1 =
        any ? std::optional(sites->projects.front()) : std::nullopt;
    const std::optional<SiteProjectDTO> p2 =
        any ? std::optional(sites->projects.back()) : std::nullopt;

    const std::optional<std::vector<double>> floors = p1 ? SiteRules::floors(*p1) : std::nullopt;
    report(QStringLiteral("sites: the tower fills floor by floor from the concrete sub-steps, "
                          "bottom to top"),
           floors == std::vector<double>{1.0, 1.0, 0.5},
           optionalOf(floors ? std::optional(realList(*floors)) : std::nullopt));
    report(QStringLiteral("sites: no phase entered → an outline and \"—\", never 0 %"),
           p1 && p2 && !SiteRules::fill(*p2) && SiteRules::percent(*p2) == QStringLiteral("—") &&
               SiteRules::percent(*p1) == QStringLiteral("42 %"),
           QString());

    const QString caption = p1 ? SiteRules::caption(*p1, today, false) : QString();
    report(QStringLiteral("sites: the milestone line — step, month, how far, what it releases "
                          "(the server's sum)"),
           p1 && caption == QStringLiteral("Completion of 3rd Floor Concrete · Jan 2027 · in 3 "
                                           "months · unlocks 6 payments ($214,000)"),
           caption);
    const QString veiled = p1 ? SiteRules::caption(*p1, today, true) : QString();
    report(QStringLiteral("sites: under the veil the amount is $•••"),
           p1 && veiled.endsWith(QStringLiteral("($•••)")) &&
               !veiled.contains(QStringLiteral("214")),
           veiled);

    report(QStringLiteral("sites: months only — no day is invented; late reads \"behind plan\""),
           SiteRules::month(QStringLiteral("2027-01")) == QStringLiteral("Jan 2027") &&
               !SiteRules::month(QStringLiteral("2027-13")) &&
               SiteRules::relative(QStringLiteral("2026-10"), today) ==
                   QStringLiteral("this month") &&
               SiteRules::relative(QStringLiteral("2026-07"), today) ==
                   QStringLiteral("3 months behind plan"),
           QString());

    const NotchEventDTO done{.kind = QStringLiteral("phase.done"),
                             .phase = QStringLiteral("Concrete"),
                             .step = QStringLiteral("Floor 4"),
                             .project = QStringLiteral("KVT"),
                             .unlockable = UnlockDTO{6, ServerMoney::dollars(214000)}};
    const std::optional<SitePill> pill = SiteRules::pill(done);
    const QString line = pill ? SiteRules::pillLine(*pill, false) : QStringLiteral("nil");
    report(QStringLiteral("sites: a phase done in TOVO drops its pill with the payment calls it "
                          "readies"),
           pill && pill->title + QStringLiteral(" · ") + line ==
                       QStringLiteral("Floor 4 done · KVT · 6 payment calls ready ($214,000)"),
           line);

    const SitePill bare{.title = QStringLiteral("x"), .project = QStringLiteral("KVT")};
    const NotchEventDTO sale{.kind = QStringLiteral("sale.recorded"),
                             .project = QStringLiteral("KVT")};
    report(QStringLiteral("sites: no money right → the pill names the project, no amount; other "
                          "events drop nothing"),
           SiteRules::pillLine(bare, false) == QStringLiteral("KVT") && !SiteRules::pill(sale),
           QString());
}

QString sitesJSON()
{
    return QString::fromUtf8(kSites);
}

} // namespace SalesChecks
