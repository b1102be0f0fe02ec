#include "Tovo/selftest/TovoFeatureSelfTest.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/live/TovoLive.h"
#include "Tovo/selftest/TovoSelfTest.h"

#include <QStringList>

#include <memory>

namespace TovoFeatureSelfTest {
namespace {

using TovoSelfTest::Recorder;

constexpr double kJobLimit = 5; // seconds for each asynchronous step

const QString kPulseKey = QStringLiteral("GET /api/_notch/pulse");
const QString kRepliesKey = QStringLiteral("GET /api/_notch/replies");
const QString kPulsePath = QStringLiteral("/api/_notch/pulse");
const QString kRepliesPath = QStringLiteral("/api/_notch/replies");
const QString kFixtureETag = QStringLiteral("\"n1.r24.a0.d2026-10-08\"");
const QString kExpiry = QStringLiteral("2099-01-01T00:00:00.000Z");

const QString kHelloJSON =
    QStringLiteral(R"({"me":{"name":"Test Owner","login":"owner.test"},)"
                   R"("features":{"pulse":true,"replies":true,"who":true},)"
                   R"("session":{"id":"S1","expiresAt":"2099-01-01T00:00:00.000Z"}})");

QString listed(const QStringList& items)
{
    QStringList each;
    for (const QString& item : items)
        each.append(QLatin1Char('"') + item + QLatin1Char('"'));
    return QLatin1Char('[') + each.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QStringList pathsOf(const QList<HTTPRequest>& requests)
{
    QStringList paths;
    for (const HTTPRequest& request : requests)
        paths.append(request.path);
    return paths;
}

// The If-None-Match of each pulse request, "-" for one without; the name as written.
QStringList conditions(const QList<HTTPRequest>& requests)
{
    QStringList values;
    for (const HTTPRequest& request : requests) {
        if (request.path != kPulsePath)
            continue;
        QString value = QStringLiteral("-");
        for (const auto& [name, text] : request.headers) {
            if (name == QLatin1String("If-None-Match"))
                value = text;
        }
        values.append(value);
    }
    return values;
}

HTTPResponse pulseAnswer()
{
    HTTPResponse answer = TovoSelfTest::json(200, pulseJSON());
    answer.headers.insert(QStringLiteral("etag"), kFixtureETag);
    return answer;
}

std::shared_ptr<KeshClient> clientOn(const std::shared_ptr<Recorder>& recorder)
{
    return std::make_shared<KeshClient>(TovoSelfTest::local(),
                                        std::make_shared<SystemRouteProver>(), recorder);
}

} // namespace

QString pulseJSON()
{
    return QStringLiteral(
        R"({"today":"2026-10-08","turnsOverdueAt":"2026-10-08T21:00:00.000Z","cash":620000,)"
        R"("overdue":{"count":2,"clients":2,"amount":97000,"worst":{"clientId":"c1",)"
        R"("name":"Tarek Pseudo","amount":77000,"days":34,"unitId":"u2","unit":"F27-C3",)"
        R"("projectId":"p1","project":"Tour Pilote"}},)"
        R"("dueToday":{"count":1,"amount":50000,"items":[]},)"
        R"("week":{"count":2,"amount":220000},)"
        R"("waiting":{"replies":2,"approvals":0,"aiDrafts":2,"enquiries":null,"promisesDue":0},)"
        R"("reasons":{}})");
}

QString repliesJSON(const QDateTime& now)
{
    const auto end = [&now](qint64 seconds) {
        return now.toUTC().addSecs(seconds).toString(Qt::ISODateWithMs);
    };
    return QStringLiteral(R"({"configured":true,"waiting":2,"rows":[)") +
           QStringLiteral(
               R"({"id":"m1","at":"x","type":"text","text":"Bonjour, je passe vendredi pour le virement",)"
               R"("clientId":"c1","client":"Tarek Pseudo","unitName":"F27-C3",)"
               R"("file":{"overdueAmount":77000,"daysLate":34,"count":1},"windowEndsAt":")") +
           end(82800) + QStringLiteral(R"(","done":false},)") +
           QStringLiteral(
               R"({"id":"m2","at":"x","type":"text","text":"Ok merci",)"
               R"("clientId":"c2","client":"Lina Fauxnom","unitName":"F26-C3",)"
               R"("file":{"overdueAmount":20000,"daysLate":10,"count":1},"windowEndsAt":")") +
           end(5400) + QStringLiteral(R"(","done":false}]})");
}

void liveChecks(const SelfTest::Reporter& check)
{
    const QDateTime setUp = QDateTime::currentDateTimeUtc();
    const auto r1 = std::make_shared<Recorder>();
    r1->replies.insert(QStringLiteral("GET /api/_notch/hello"),
                       TovoSelfTest::json(200, kHelloJSON));
    r1->replies.insert(kPulseKey, pulseAnswer());
    r1->replies.insert(kRepliesKey, TovoSelfTest::json(200, repliesJSON(setUp)));

    const auto vault = std::make_shared<MemoryVault>(TovoSession{
        QStringLiteral("ZEP"), QStringLiteral("owner.test"), QStringLiteral("Test Owner"), kExpiry,
        QStringLiteral("S1"), TovoSelfTest::local().label()});
    TovoHub::Options options;
    options.client = clientOn(r1);
    options.vault = vault;
    options.peerCheck = false;
    TovoHub hub(TovoSelfTest::local(), options);
    hub.restore();
    TovoLive live(hub);
    QStringList pills;
    live.onArrival = [&pills](const ReplyDTO& reply) { pills.append(reply.id); };

    // A: a first cycle over a fresh session, then one answered 304
    bool first = false;
    bool second = false;
    TovoSpin::wait(kJobLimit, [&] {
        return live.cycle()
            .then(&live,
                  [&](bool go) {
                      first = go;
                      r1->replies.insert(kPulseKey, HTTPResponse{304, {}, {}});
                      return live.cycle();
                  })
            .unwrap()
            .then(&live, [&](bool go) { second = go; });
    });
    const QStringList ifNoneMatch = conditions(r1->sent());
    const QString cash =
        live.pulse() && live.pulse()->cash ? live.pulse()->cash->display() : QStringLiteral("nil");
    check(QStringLiteral("live: first pulse unconditional, then If-None-Match with the server's "
                         "ETag; 304 keeps the figures"),
          first && second && ifNoneMatch == QStringList{QStringLiteral("-"), kFixtureETag} &&
              cash == QLatin1String("$620,000"),
          QStringLiteral("If-None-Match: ") + ifNoneMatch.join(QStringLiteral(" , ")) +
              QStringLiteral(" · cash ") + cash);

    const QStringList paths = pathsOf(r1->sent());
    check(QStringLiteral("live: replies fetched only when the pulse changed (not on 304)"),
          paths.count(kRepliesPath) == 1, listed(paths));
    check(QStringLiteral("live: first fetch is a silent baseline except a ripe window (< 2 h)"),
          pills == QStringList{QStringLiteral("m2")}, QStringLiteral("pills ") + listed(pills));

    // B: a changed pulse brings a new message with no window
    QString replies = repliesJSON(setUp);
    replies.replace(
        QStringLiteral(R"("rows":[)"),
        QStringLiteral(R"("rows":[{"id":"m3","type":"text","text":"Salut",)"
                       R"("client":"Tarek Pseudo","windowEndsAt":null,"done":false},)"));
    replies.replace(QStringLiteral(R"("waiting":2)"), QStringLiteral(R"("waiting":3)"));
    r1->replies.insert(kRepliesKey, TovoSelfTest::json(200, replies));
    r1->replies.insert(kPulseKey, pulseAnswer());
    TovoSpin::wait(kJobLimit, [&] { return live.cycle().then(&live, [](bool) {}); });
    check(QStringLiteral("live: a new message → one pill, for it only"),
          pills == QStringList({QStringLiteral("m2"), QStringLiteral("m3")}),
          QStringLiteral("pills ") + listed(pills));

    // C: the server no longer takes the session
    r1->replies.insert(kPulseKey,
                       TovoSelfTest::json(401, QStringLiteral(R"({"error":"Not authorised"})")));
    bool go = true;
    TovoSpin::wait(kJobLimit, [&] { return live.cycle().then(&live, [&](bool g) { go = g; }); });
    check(QStringLiteral("live: 401 drops the session and stops polling"),
          !go && !vault->s && !live.pulse() && hub.status() == TovoStatus::revoked(),
          QStringLiteral("continue ") + (go ? QStringLiteral("true") : QStringLiteral("false")) +
              QStringLiteral(" · ") + hub.status().sentence());

    // D: signed out, a cycle sends nothing
    const qsizetype before = r1->sent().size();
    TovoSpin::wait(kJobLimit, [&] { return live.cycle().then(&live, [&](bool g) { go = g; }); });
    const QStringList since = pathsOf(r1->sent().mid(before));
    check(QStringLiteral("live: signed out → not one request (no polling)"), !go && since.isEmpty(),
          QStringLiteral("sent ") + QString::number(since.size()) + QStringLiteral(": ") +
              listed(since));

    // E: a server without the notch routes answers the pulse with its data interface
    const auto r2 = std::make_shared<Recorder>();
    r2->replies.insert(kPulseKey, TovoSelfTest::json(200, QStringLiteral("[]")));
    const auto c2 = clientOn(r2);
    QString outcome;
    TovoSpin::wait(kJobLimit, [&] {
        return c2->fetch<PulseDTO>(kPulsePath, QStringLiteral("t"), std::nullopt, 8)
            .then(c2.get(), [&](const TovoFetch<PulseDTO>& got) {
                const auto* fail = std::get_if<TovoFail>(&got);
                if (fail && fail->kind == TovoFail::Kind::olderServer)
                    outcome = QStringLiteral("olderServer");
            });
    });
    check(QStringLiteral("older server: /pulse answered 200 [] → olderServer (never a figure)"),
          outcome == QLatin1String("olderServer"), outcome);

    // F: an id that tries to climb out of its segment, then a plain one
    const auto r3 = std::make_shared<Recorder>();
    r3->replies.insert(QStringLiteral("POST /api/_notch/replies/m1/done"),
                       TovoSelfTest::json(200, QStringLiteral(R"({"ok":true})")));
    const auto c3 = clientOn(r3);
    bool done = false;
    TovoSpin::wait(kJobLimit, [&] {
        return c3->markHandled(QStringLiteral("m1/../x"), QStringLiteral("t"))
            .then(c3.get(),
                  [&](const TovoResult<std::monostate>& result) {
                      if (!std::holds_alternative<TovoFail>(result))
                          done = false;
                      return c3->markHandled(QStringLiteral("m1"), QStringLiteral("t"));
                  })
            .unwrap()
            .then(c3.get(), [&](const TovoResult<std::monostate>& result) {
                if (!std::holds_alternative<TovoFail>(result))
                    done = true;
            });
    });
    const QStringList handledPaths = pathsOf(r3->sent());
    check(QStringLiteral("handled: POST /replies/:id/done; an id can't climb out of its route"),
          done && handledPaths == QStringList({QStringLiteral("/api/_notch/replies/m1x/done"),
                                               QStringLiteral("/api/_notch/replies/m1/done")}),
          handledPaths.join(QLatin1Char(' ')));
}

void featuresStep()
{
    const SelfTest::Reporter check = SelfTest::reporter();
    using Group = void (*)(const SelfTest::Reporter&);
    // pulse and ears come before live; fuse, lens and hot keys after it
    // clang-format off
    static constexpr Group groups[] = {
        liveChecks,
    };
    // clang-format on
    for (const Group group : groups)
        group(check);
}

} // namespace TovoFeatureSelfTest
