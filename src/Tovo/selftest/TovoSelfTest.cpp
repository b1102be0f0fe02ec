#include "Tovo/selftest/TovoSelfTest.h"

#include "Tovo/connection/HTTPResponseParser.h"
#include "Tovo/connection/JsonDecode.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/TovoAnswer.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/selftest/TovoSessionChecks.h"
#include "base/Defaults.h"
#include "base/ServerMoney.h"
#include "privacy/Sensitive.h"
#include "privacy/VeilCenter.h"
#include "privacy/VeilRules.h"
#include "privacy/VeilSenseRules.h"

#include <QFuture>
#include <QStringDecoder>

#include <memory>

namespace TovoSelfTest {

QFuture<SendResult> Recorder::send(const HTTPRequest& request, const TovoBase&, const TovoRoute&,
                                   double)
{
    {
        const std::lock_guard guard(m_lock);
        m_sent.append(request);
    }
    const QString key = request.method + QLatin1Char(' ') + request.path;
    const auto found = replies.constFind(key);
    if (found != replies.constEnd())
        return QtFuture::makeReadyFuture(SendResult(*found));
    return QtFuture::makeReadyFuture(
        SendResult(HTTPResponse{404, {}, QByteArrayLiteral("{\"error\":\"Not found\"}")}));
}

QList<HTTPRequest> Recorder::sent() const
{
    const std::lock_guard guard(m_lock);
    return m_sent;
}

qsizetype Recorder::bytes() const
{
    qsizetype total = 0;
    for (const HTTPRequest& request : sent())
        total += request.serialize(QStringLiteral("h"), 80).value_or(QByteArray()).size();
    return total;
}

HTTPResponse json(int status, const QString& body)
{
    return HTTPResponse{status,
                        {{QStringLiteral("content-type"), QStringLiteral("application/json")}},
                        body.toUtf8()};
}

const TovoBase& local()
{
    static const TovoBase base = *TovoBase::loopback(QStringLiteral("http://127.0.0.1:4545"));
    return base;
}

namespace {

const QString kTailscaleOff =
    QStringLiteral("Tailscale is off on this computer — not sending credentials");

// a.b.c.d folded most significant first
quint32 address(const QString& dotted)
{
    quint32 value = 0;
    for (const QString& part : dotted.split(QLatin1Char('.')))
        value = (value << 8) + part.toUInt();
    return value;
}

IfAddr entry(const char* name, const char* dotted)
{
    return IfAddr{QString::fromLatin1(name), address(QString::fromLatin1(dotted))};
}

QString orNone(const std::optional<QString>& name)
{
    return name.value_or(QStringLiteral("none"));
}

bool baseRulesHold(const TovoBase& production, std::optional<TovoBase>& parsed)
{
    parsed = TovoBase::loopback(QStringLiteral("http://localhost:4545"));
    if (!parsed || parsed->host != QLatin1String("127.0.0.1") || !parsed->isLoopback)
        return false;
    if (TovoBase::loopback(QStringLiteral("http://") + production.host + QStringLiteral(":80")))
        return false;
    if (TovoBase::loopback(QStringLiteral("http://example.com:80")))
        return false;
    const QMap<QString, QString> env{
        {QStringLiteral("NOTCH_TOVO_BASE"), QStringLiteral("http://10.0.0.9:80")}};
    const TovoBase chosen = TovoBase::chosen(env.value(QStringLiteral("NOTCH_TOVO_BASE")));
    if (chosen.host != production.host || chosen.port != 80 || chosen.isLoopback)
        return false;
    return parsed->vaultService() == QLatin1String("com.pendrel.tamrish.kesh.local-test") &&
           production.vaultService() == QLatin1String("com.pendrel.tamrish.kesh") &&
           parsed->vaultService() != production.vaultService();
}

} // namespace

void routeChecks(const SelfTest::Reporter& check)
{
    const QList<IfAddr> four{entry("lo0", "127.0.0.1"), entry("en0", "192.168.1.20"),
                             entry("utun3", "10.8.0.2"), entry("utun7", "100.101.2.3")};
    const auto picked = RouteProof::tunnelName(four);
    check(QStringLiteral("route: the tunnel is the utun carrying 100.64/10"),
          picked == QStringLiteral("utun7"), QStringLiteral("picked ") + orNone(picked));

    const QList<IfAddr> lookAlikes{entry("en0", "100.79.1.1"), entry("utun3", "10.8.0.2")};
    const auto lookAlike = RouteProof::tunnelName(lookAlikes);
    check(QStringLiteral("route: CGNAT on en0 or another VPN's utun is not the tunnel"), !lookAlike,
          QStringLiteral("en0 100.79.1.1 + utun3 10.8.0.2 → ") + orNone(lookAlike));

    const QList<QPair<QString, bool>> bounds{{QStringLiteral("100.63.255.255"), false},
                                             {QStringLiteral("100.64.0.0"), true},
                                             {QStringLiteral("100.127.255.255"), true},
                                             {QStringLiteral("100.128.0.0"), false}};
    bool agree = true;
    QStringList shown;
    for (const auto& [dotted, inside] : bounds) {
        agree = agree && RouteProof::inTailnet(address(dotted)) == inside;
        shown.append(dotted + QLatin1Char('=') +
                     (inside ? QStringLiteral("true") : QStringLiteral("false")));
    }
    check(QStringLiteral("route: 100.64/10 boundaries"), agree, shown.join(QLatin1Char(' ')));

    std::optional<TovoBase> parsed;
    const bool baseOk = baseRulesHold(TovoBase::production(), parsed);
    check(QStringLiteral("base: only a loopback override, never pinned, its own vault"), baseOk,
          QStringLiteral("localhost → ") + (parsed ? parsed->label() : QStringLiteral("nil")) +
              QStringLiteral("; 10.0.0.9 → production"));

    const TovoRoute loop = TovoRoute::loopback();
    const bool proves =
        NWTransport::localProves(Endpoint{QStringLiteral("127.0.0.1"), 5000}, loop) &&
        !NWTransport::localProves(Endpoint{QStringLiteral("192.168.1.20"), 5000}, loop) &&
        !NWTransport::localProves(std::nullopt, loop);
    check(QStringLiteral("route: the connection's local address must prove the route"), proves,
          QStringLiteral("127.0.0.1 ok, 192.168.1.20 refused, none refused"));
}

void transportGateChecks(const SelfTest::Reporter& check)
{
    const auto recorder = std::make_shared<Recorder>();
    const auto prover = std::make_shared<SystemRouteProver>(
        [] { return QList<IfAddr>{entry("en0", "192.168.1.20")}; });
    KeshClient client(TovoBase::production(), prover, recorder);
    const QString token = QStringLiteral("PLUMB-MARKER");

    QStringList texts;
    QStringList built;
    const auto say = [&texts](const QString& tag, const TovoFail* fail) {
        texts.append(fail && fail->kind == TovoFail::Kind::unreachable ? fail->why.sentence()
                                                                       : tag);
    };
    TovoSpin::wait(5, [&]() -> QFuture<void> {
        return client.hello(token)
            .then(&client,
                  [&](const TovoResult<TovoHello>& r) {
                      say(resultTag(r), std::get_if<TovoFail>(&r));
                      return client.login(QStringLiteral("solario"), QStringLiteral("pw"),
                                          QStringLiteral("123456"));
                  })
            .unwrap()
            .then(&client,
                  [&](const TovoResult<TovoSession>& r) {
                      say(resultTag(r), std::get_if<TovoFail>(&r));
                      return client.state();
                  })
            .unwrap()
            .then(&client,
                  [&](const TovoResult<AuthState>& r) {
                      say(resultTag(r), std::get_if<TovoFail>(&r));
                      return client.logout(token);
                  })
            .unwrap()
            .then(&client, [&](const TovoResult<std::monostate>& r) {
                say(resultTag(r), std::get_if<TovoFail>(&r));
                built = client.built();
            });
    });

    const bool allRefused =
        texts.size() == 4 && std::all_of(texts.begin(), texts.end(),
                                         [](const QString& t) { return t == kTailscaleOff; });
    check(QStringLiteral("no utun: every call refused before it is built"),
          allRefused && built.isEmpty(),
          (texts.isEmpty() ? QStringLiteral("—") : texts.first()) + QStringLiteral(" ×") +
              QString::number(texts.size()) + QStringLiteral(", built ") +
              QString::number(built.size()));
    const auto sent = recorder->sent();
    const qsizetype bytes = recorder->bytes();
    check(QStringLiteral("no utun: zero bytes and no Authorization reach the transport"),
          sent.isEmpty() && bytes == 0,
          QString::number(sent.size()) + QStringLiteral(" requests, ") + QString::number(bytes) +
              QStringLiteral(" bytes"));
}

namespace {

struct AnswerRow
{
    const char* label;
    int status;
    const char* body;
    TovoAnswer want;
};

bool carriesAuthorization(const HTTPRequest& request)
{
    return std::any_of(request.headers.begin(), request.headers.end(), [](const auto& header) {
        return header.first.compare(QLatin1String("authorization"), Qt::CaseInsensitive) == 0;
    });
}

QStringList pathsOf(const Recorder& recorder)
{
    QStringList paths;
    for (const HTTPRequest& request : recorder.sent())
        paths.append(request.path);
    return paths;
}

// ["/auth/login", "/auth/logout"]
QString quotedList(const QStringList& items)
{
    QStringList quoted;
    for (const QString& item : items)
        quoted.append(QLatin1Char('"') + item + QLatin1Char('"'));
    return QLatin1Char('[') + quoted.join(QStringLiteral(", ")) + QLatin1Char(']');
}

std::shared_ptr<KeshClient> localClient(const std::shared_ptr<Recorder>& recorder)
{
    return std::make_shared<KeshClient>(local(), std::make_shared<SystemRouteProver>(), recorder);
}

void classificationRows(const SelfTest::Reporter& check)
{
    const QString expired = QStringLiteral("Not authorised: invalid or expired session.");
    const AnswerRow rows[] = {
        {"200 [] on a notch route", 200, "[]", {TovoFail::olderServer()}},
        {"200 null on a notch route", 200, "null", {TovoFail::olderServer()}},
        {"404 on a notch route", 404, R"({"error":"Not found"})", {TovoFail::olderServer()}},
        {"401",
         401,
         R"({"error":"Not authorised: invalid or expired session."})",
         {TovoFail::signedOut(expired)}},
        {"401 {stepup}", 401, R"({"error":"Confirm","stepup":true})", {TovoFail::stepUp()}},
        {"403", 403, R"({"error":"No."})", {TovoFail::refused(403, QStringLiteral("No."))}},
    };
    for (const AnswerRow& row : rows) {
        const TovoAnswer got =
            TovoAnswer::classify(json(row.status, QString::fromUtf8(row.body)), true);
        check(QStringLiteral("answer: ") + QString::fromUtf8(row.label), got == row.want,
              got.written());
    }
}

void olderServerChecks(const SelfTest::Reporter& check)
{
    const auto recorder = std::make_shared<Recorder>();
    recorder->replies.insert(
        QStringLiteral("GET /auth/state"),
        json(200, QStringLiteral(R"({"accounts":5,"legacyToken":true,"loginRequired":true})")));
    recorder->replies.insert(QStringLiteral("GET /api/_notch/hello"),
                             json(200, QStringLiteral("[]")));
    const auto client = localClient(recorder);
    QString stateTag;
    QString helloTag;
    TovoSpin::wait(5, [&]() -> QFuture<void> {
        return client->state()
            .then(client.get(),
                  [&](const TovoResult<AuthState>& r) {
                      stateTag = resultTag(r);
                      return client->hello(QStringLiteral("t"));
                  })
            .unwrap()
            .then(client.get(), [&](const TovoResult<TovoHello>& r) { helloTag = resultTag(r); });
    });
    check(QStringLiteral(
              "older server: today's /auth/state (no notch field) → Server not updated yet"),
          stateTag == QLatin1String("olderServer"), stateTag);
    check(QStringLiteral("older server: the CRUD's 200 [] on /api/_notch/hello → olderServer"),
          helloTag == QLatin1String("olderServer"), helloTag);

    QStringList carried;
    for (const HTTPRequest& request : recorder->sent())
        carried.append(
            request.path + QLatin1Char(':') +
            (carriesAuthorization(request) ? QStringLiteral("true") : QStringLiteral("false")));
    check(QStringLiteral("Authorization only on calls that carry a session"),
          carried == QStringList{QStringLiteral("/auth/state:false"),
                                 QStringLiteral("/api/_notch/hello:true")},
          carried.join(QLatin1Char(' ')));
}

void loginChecks(const SelfTest::Reporter& check)
{
    const auto wrongCode = std::make_shared<Recorder>();
    wrongCode->replies.insert(
        QStringLiteral("POST /auth/login"),
        json(401, QStringLiteral(R"({"error":"Code à six chiffres incorrect.","needCode":true})")));
    const auto fullSession = std::make_shared<Recorder>();
    fullSession->replies.insert(
        QStringLiteral("POST /auth/login"),
        json(200,
             QStringLiteral(R"({"token":"FULL-SESSION","user":{"login":"o","name":"O"},)"
                            R"("session":{"scope":"","expiresAt":"2026-11-07T00:00:00.000Z"}})")));
    fullSession->replies.insert(QStringLiteral("POST /auth/logout"),
                                json(200, QStringLiteral(R"({"ok":true})")));
    const auto first = localClient(wrongCode);
    const auto second = localClient(fullSession);
    QString wrongTag;
    QString fullTag;
    TovoSpin::wait(5, [&]() -> QFuture<void> {
        return first->login(QStringLiteral("o"), QStringLiteral("p"), QStringLiteral("000000"))
            .then(first.get(),
                  [&](const TovoResult<TovoSession>& r) {
                      wrongTag = resultTag(r);
                      return second->login(QStringLiteral("o"), QStringLiteral("p"),
                                           QStringLiteral("123456"));
                  })
            .unwrap()
            .then(second.get(), [&](const TovoResult<TovoSession>& r) { fullTag = resultTag(r); });
    });
    check(QStringLiteral("login: a wrong code reads \"Wrong six-digit code.\""),
          wrongTag == QLatin1String("refused(401, Wrong six-digit code.)"), wrongTag);
    const QStringList paths = pathsOf(*fullSession);
    check(QStringLiteral("login: a full (non-notch) session is refused and closed at once"),
          fullTag.startsWith(QLatin1String("refused")) &&
              paths == QStringList{QStringLiteral("/auth/login"), QStringLiteral("/auth/logout")},
          fullTag + QStringLiteral(" · ") + quotedList(paths));
}

} // namespace

void answerChecks(const SelfTest::Reporter& check)
{
    classificationRows(check);
    olderServerChecks(check);
    loginChecks(check);
}

namespace {

// A fresh parser fed the pieces; parse errors are passed over.
std::optional<HTTPResponse> feed(const QStringList& pieces, bool eof)
{
    HTTPResponseParser parser;
    for (const QString& piece : pieces) {
        const auto result = parser.feed(piece.toUtf8());
        if (const auto* response = std::get_if<HTTPResponse>(&result))
            return *response;
    }
    if (!eof)
        return std::nullopt;
    const auto result = parser.parse(true);
    if (const auto* response = std::get_if<HTTPResponse>(&result))
        return *response;
    return std::nullopt;
}

QString sized(const std::optional<HTTPResponse>& response)
{
    if (!response)
        return QStringLiteral("nil");
    return QString::number(response->status) + QLatin1Char(' ') +
           QString::number(response->body.size()) + QStringLiteral(" B");
}

bool givesNoResponse(const HTTPResponseParser::Result& result)
{
    return !std::holds_alternative<HTTPResponse>(result);
}

} // namespace

void parserChecks(const SelfTest::Reporter& check)
{
    const auto split = feed({QStringLiteral("HTTP/1.1 200 OK\r\nContent-Le"),
                             QStringLiteral("ngth: 11\r\n\r\n{\"notch\""), QStringLiteral(":1}")},
                            false);
    check(QStringLiteral("http: Content-Length, split anywhere"),
          split && split->status == 200 && split->body == "{\"notch\":1}", sized(split));

    const auto chunked = feed(
        {QStringLiteral("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\n{\"a\"\r\n"),
         QStringLiteral("5;x=y\r\n:true\r\n1\r\n}\r\n0\r\n\r\n")},
        false);
    QString chunkedText = QStringLiteral("nil");
    if (chunked) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder.decode(chunked->body);
        chunkedText = decoder.hasError() ? QStringLiteral("?") : decoded;
    }
    check(QStringLiteral("http: chunked, with an extension, split across feeds"),
          chunked && chunked->body == "{\"a\":true}", chunkedText);

    const auto toClose = feed(
        {QStringLiteral("HTTP/1.1 404 Not Found\r\nContent-Type: text/html\r\n\r\n<html>nope")},
        true);
    check(QStringLiteral("http: body to the close"),
          toClose && toClose->status == 404 && toClose->body == "<html>nope", sized(toClose));

    HTTPResponseParser capped;
    const bool cap =
        givesNoResponse(capped.feed("HTTP/1.1 200 OK\r\nContent-Length: 30000000\r\n\r\n"));
    HTTPResponseParser cut;
    cut.feed("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort");
    const bool cutRefused = givesNoResponse(cut.parse(true));
    const auto word = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    check(QStringLiteral("http: 25 MB cap and a cut body are errors, never a partial answer"),
          cap && cutRefused,
          QStringLiteral("cap ") + word(cap) + QStringLiteral(", cut ") + word(cutRefused));
}

namespace {

// Two money fields that must both be present; null is an unknown amount.
struct Row
{
    ServerMoney a;
    ServerMoney b;

    static Row read(const JsonDecode::Json& o)
    {
        return {JsonDecode::required<ServerMoney>(o, "a"),
                JsonDecode::required<ServerMoney>(o, "b")};
    }
};

QString word(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// One table row that states a text: its computed value is its detail.
void textRow(const SelfTest::Reporter& check, const char* label, const QString& got,
             const QString& want)
{
    check(QStringLiteral("format: ") + QString::fromUtf8(label), got == want, got);
}

} // namespace

void veilChecks(const SelfTest::Reporter& check)
{
    using namespace VeilRules;
    const VeilReason display =
        VeilReason::untrustedDisplay(QStringLiteral("1-2-3"), QStringLiteral("Projector"));
    const VeilReason manual = VeilReason::manual();
    const struct
    {
        const char* label;
        VeilReasons reasons;
        VeilAcks acknowledged;
        Toggle want;
    } rows[] = {
        {"clear → ⌃⌥V veils", {}, {}, VeilOn{}},
        {"hand veil → ⌃⌥V lifts", {manual}, {}, Lifted{}},
        {"a display you can see → ⌃⌥V lifts and acknowledges it",
         {display},
         {},
         Lifted{{QStringLiteral("1-2-3")}}},
        {"acknowledged display → clear, so ⌃⌥V veils again",
         {display},
         {QStringLiteral("1-2-3")},
         VeilOn{}},
        {"mirroring → refused", {VeilReason::mirroring()}, {}, Refused{{VeilReason::mirroring()}}},
        {"camera → refused", {VeilReason::camera(), manual}, {}, Refused{{VeilReason::camera()}}},
        {"a meeting holding the mic → refused",
         {VeilReason::meetingMic(QStringLiteral("Zoom"))},
         {},
         Refused{{VeilReason::meetingMic(QStringLiteral("Zoom"))}}},
        {"screen watcher → refused",
         {VeilReason::screenWatcher(), display},
         {},
         Refused{{VeilReason::screenWatcher()}}},
    };
    for (const auto& row : rows) {
        const Toggle got = toggle(row.reasons, row.acknowledged);
        check(QStringLiteral("veil: ") + QString::fromUtf8(row.label), got == row.want,
              describe(got));
    }

    // a fresh veil on settings of its own, so the user's "veil.auto" plays no part
    const std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil(*settings);
    veil.beep = nullptr;
    const auto up = [&veil] { return !veil.reasons().empty(); };
    veil.sensorsReported({display});
    const bool on = up();
    veil.hotkey();
    const bool lifted = !up();
    veil.sensorsReported({});
    veil.sensorsReported({display});
    const bool back = up();
    veil.setManual(true);
    veil.setLastRefusal(std::nullopt);
    veil.sensorsReported({});
    const bool veilOn = up();
    check(QStringLiteral("veil: lift a display, unplug, plug back → veiled again; veilOn only "
                         "turns it on"),
          on && lifted && back && veilOn,
          QStringLiteral("on ") + word(on) + QStringLiteral(", lifted ") + word(lifted) +
              QStringLiteral(", back ") + word(back) + QStringLiteral(", veilOn ") + word(veilOn));
}

void formatChecks(const SelfTest::Reporter& check)
{
    const QString latin = QStringLiteral("Tarek Pseudo");
    const QString arabic = QStringLiteral("سمير تجريبي");
    const QString dash = QStringLiteral("—");
    textRow(check, "Latin initials", Sensitive::name(latin, true), QStringLiteral("T.P."));
    textRow(check, "Arabic initials", Sensitive::name(arabic, true), QStringLiteral("س.ت."));
    textRow(check, "clear name", Sensitive::name(latin, false), latin);
    textRow(check, "unknown name stays —", Sensitive::name(std::nullopt, false), dash);
    textRow(check, "— stays —", Sensitive::name(dash, true), dash);

    const ServerMoney fixture = ServerMoney::dollars(12500);
    textRow(check, "amount, en-US, no decimals", fixture.display(), QStringLiteral("$12,500"));
    const QString veiled = Sensitive::money(fixture, true);
    textRow(check, "amount under the veil", veiled, QStringLiteral("$•••"));
    textRow(check, "unknown amount stays —, even veiled",
            Sensitive::money(ServerMoney{std::nullopt, QStringLiteral("USD")}, true), dash);
    textRow(check, "no amount → —", Sensitive::money(std::nullopt, false), dash);

    const QString unknown = ServerMoney{}.display();
    check(QStringLiteral("format: $••• and — are different marks"),
          unknown == dash && veiled != unknown, veiled + QStringLiteral(" vs ") + unknown);

    const auto row =
        JsonDecode::decode<Row>(JsonDecode::Json::parse(R"({"a":12500,"b":null})", nullptr, false));
    const QString a = row ? row->a.display() : QStringLiteral("?");
    const QString b = row ? row->b.display() : QStringLiteral("?");
    check(QStringLiteral("money: decoded as the server sent it (null → —)"),
          row && a == QLatin1String("$12,500") && b == dash, a + QStringLiteral(" / ") + b);

    using VeilSenseRules::meetingApp;
    const bool meeting =
        meetingApp(QStringLiteral("us.zoom.xos")) == QStringLiteral("Zoom") &&
        meetingApp(QStringLiteral("com.google.Chrome.helper")) == QStringLiteral("Chrome") &&
        !meetingApp(QStringLiteral("com.apple.Music")) && !meetingApp(QStringLiteral("us.zoomer"));
    check(QStringLiteral("mic: meeting apps by bundle id"), meeting,
          QStringLiteral("zoom, chrome helper yes; Music, us.zoomer no"));
}

void connectionStep()
{
    // Later groups of this row slot in at their place in this list.
    const SelfTest::Reporter check = SelfTest::reporter();
    using Group = void (*)(const SelfTest::Reporter&);
    // clang-format off
    static constexpr Group groups[] = {
        routeChecks,
        transportGateChecks,
        answerChecks,
        sessionChecks,
        parserChecks,
        veilChecks,
        formatChecks,
        peerChecks,
    };
    // clang-format on
    for (const Group group : groups)
        group(check);
}

} // namespace TovoSelfTest
