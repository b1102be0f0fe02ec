#include "Tovo/selftest/TovoLensChecks.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/connection/WhoDTO.h"
#include "Tovo/lens/LensPresenter.h"
#include "Tovo/lens/LensRecognizer.h"
#include "Tovo/lens/TovoLens.h"
#include "Tovo/selftest/TovoSelfTest.h"
#include "Tovo/selftest/TovoViewChecks.h"
#include "privacy/VeilHotkey.h"

#include <QStringList>

#include <memory>
#include <optional>

namespace TovoFeatureSelfTest {

namespace {

using Kind = LensQuery::Kind;

const QString kAddress = QStringLiteral("https://example.com/a");

struct RecognizeCase
{
    QString text;
    std::optional<LensQuery> want;
};

QList<RecognizeCase> recognizeCases()
{
    const auto q = [](Kind kind, const char* text) {
        return std::optional<LensQuery>(LensQuery{kind, QString::fromUtf8(text)});
    };
    return {
        {QStringLiteral("F26-C3"), q(Kind::dov, "F26-C3")},
        {QStringLiteral("see f27-c3 tomorrow"), q(Kind::dov, "F27-C3")},
        {QStringLiteral("1004"), q(Kind::dov, "1004")},
        {QStringLiteral("03 000 000"), q(Kind::phone, "03000000")},
        {QStringLiteral("+961 3 000 000"), q(Kind::phone, "+9613000000")},
        {QStringLiteral("70 999 999"), q(Kind::phone, "70999999")},
        {QStringLiteral("QX-2026-014"), q(Kind::receipt, "QX-2026-014")},
        {QStringLiteral("receipt tp-2026-001 attached"), q(Kind::receipt, "TP-2026-001")},
        {QStringLiteral("Tarek Pseudo"), q(Kind::name, "Tarek Pseudo")},
        {QStringLiteral("سمير تجريبي"), q(Kind::name, "سمير تجريبي")},
        {QStringLiteral("2026-10-08"), std::nullopt},
        {QStringLiteral("1 250 000"), std::nullopt},
        {kAddress, std::nullopt},
        {QStringLiteral("This is a much longer sentence with nothing to look up in it"),
         std::nullopt},
        {QString(), std::nullopt},
    };
}

QString printed(const std::optional<LensQuery>& query)
{
    if (!query)
        return QStringLiteral("nil");
    return LensQuery::toRaw(query->kind) + QStringLiteral("(") + query->q + QStringLiteral(")");
}

} // namespace

QString whoJSON()
{
    return QString::fromUtf8(R"({"q":"F27-C3","kind":"dov","match":"client",)"
                             R"("client":{"id":"c1","name":"Tarek Pseudo"},)"
                             R"("sales":[{"saleId":"s1","unit":"F27-C3","project":"Tour Pilote",)"
                             R"("price":300000,"paid":100000,"balance":200000,)"
                             R"("overdue":{"amount":77000,"days":34},)"
                             R"("nextDue":{"date":"2026-10-08","remaining":50000},)"
                             R"("lastPayment":{"date":"2026-06-12","amount":100000,)"
                             R"("receiptNo":"TP-2026-001"}}],)"
                             R"("links":{"dossier":"#dossier/c1"},"candidates":[]})");
}

namespace {

class FixedSource final : public LensSource
{
public:
    explicit FixedSource(QString text)
        : m_text(std::move(text))
    {}
    LensRead read() override { return m_text; }

private:
    QString m_text;
};

// A lens on a hub of its own over the recorder: not checked, no session.
struct LookRig
{
    std::shared_ptr<TovoSelfTest::Recorder> recorder = std::make_shared<TovoSelfTest::Recorder>();
    std::unique_ptr<TovoHub> hub;
    std::unique_ptr<TovoLens> lens;

    LookRig()
    {
        TovoHub::Options options;
        options.client = std::make_shared<KeshClient>(
            TovoSelfTest::local(), std::make_shared<SystemRouteProver>(), recorder);
        options.vault = std::make_shared<MemoryVault>();
        hub = std::make_unique<TovoHub>(TovoSelfTest::local(), options);
        lens = std::make_unique<TovoLens>(*hub, std::make_unique<FixedSource>(kAddress));
    }

    QString look(const QString& text)
    {
        TovoSpin::wait(5, [&] { return lens->look(text); });
        return lens->peekLine(false).value_or(QStringLiteral("nil"));
    }

    QStringList paths() const
    {
        QStringList out;
        for (const HTTPRequest& request : recorder->sent())
            out.append(request.path);
        return out;
    }
};

void recognizerChecks(const SelfTest::Reporter& check)
{
    QStringList failed;
    const QList<RecognizeCase> cases = recognizeCases();
    for (const RecognizeCase& c : cases) {
        const std::optional<LensQuery> got = LensRecognizer::recognize(c.text);
        if (got != c.want)
            failed.append(c.text + QStringLiteral(" → ") + printed(got));
    }
    check(QStringLiteral("lens: unit reference, bare reference, phone, receipt, Latin or Arabic "
                         "name; dates, amounts, URLs and prose ignored"),
          failed.isEmpty(),
          failed.isEmpty() ? QString::number(cases.size()) + QStringLiteral(" cases")
                           : failed.join(QStringLiteral("; ")));

    const QString phone =
        KeshClient::whoPath(QStringLiteral("+9613000000"), QStringLiteral("phone"));
    const QString name =
        KeshClient::whoPath(QStringLiteral("Tarek Pseudo"), QStringLiteral("name"));
    check(QStringLiteral("lens: the query is percent-encoded ('+' and spaces), kind explicit"),
          phone == QStringLiteral("/api/_notch/who?q=%2B9613000000&kind=phone") &&
              name == QStringLiteral("/api/_notch/who?q=Tarek%20Pseudo&kind=name"),
          phone);
}

QString joinedLines(const QList<LensPresenter::CardLine>& lines)
{
    QStringList out;
    for (const LensPresenter::CardLine& line : lines)
        out.append(line.label + QLatin1Char('=') + line.value);
    return out.join(QStringLiteral(" | "));
}

void presenterChecks(const SelfTest::Reporter& check, const WhoDTO& who)
{
    const LensQuery unit{Kind::dov, QStringLiteral("F27-C3")};
    const QString plain = LensPresenter::peek(who, unit, false);
    const QString veiled = LensPresenter::peek(who, unit, true);
    check(QStringLiteral(
              "lens peek: \"Name · F27-C3 · $77,000 overdue\", veiled → initials and $•••"),
          plain == QStringLiteral("Tarek Pseudo · F27-C3 · $77,000 overdue") &&
              veiled == QStringLiteral("T.P. · F27-C3 · $••• overdue"),
          plain + QStringLiteral(" | ") + veiled);

    const WhoDTO::Sale sale =
        who.sales && !who.sales->isEmpty() ? who.sales->first() : WhoDTO::Sale();
    const QString card = joinedLines(LensPresenter::card(sale, false));
    check(QStringLiteral("lens card: price, paid, remaining, overdue, next due, last payment — all "
                         "from the server"),
          card == QStringLiteral("Price=$300,000 | Paid=$100,000 | Remaining=$200,000 | "
                                 "Overdue=$77,000 · 34 days | Next due=8 Oct 2026 · $50,000 | "
                                 "Last payment=12 Jun 2026 · $100,000 · TP-2026-001"),
          card);

    QStringList values;
    for (const LensPresenter::CardLine& line : LensPresenter::card(sale, true))
        values.append(line.value);
    const QString hidden = values.join(QLatin1Char(' '));
    check(QStringLiteral("lens card veiled: no amount survives"),
          !hidden.contains(QStringLiteral("300,000")) && !hidden.contains(QStringLiteral("$1")) &&
              hidden.contains(QStringLiteral("$•••")),
          hidden);
}

void wordingChecks(const SelfTest::Reporter& check)
{
    const std::optional<WhoDTO> phoneWho =
        decode<WhoDTO>(QStringLiteral(R"({"q":null,"kind":"phone","match":null,"candidates":[]})"));
    const QString phone =
        phoneWho ? LensPresenter::peek(*phoneWho, {Kind::phone, QStringLiteral("03000000")}, false)
                 : QString();
    check(QStringLiteral("lens: a phone number is never echoed back"),
          phone == QStringLiteral("No buyer found for this number"), QString());

    QString text = whoJSON();
    text.replace(QStringLiteral(R"("overdue":{"amount":77000,"days":34})"),
                 QStringLiteral(R"("overdue":{"amount":null,"days":null})"));
    const std::optional<WhoDTO> unknown = decode<WhoDTO>(text);
    const QString peek =
        unknown ? LensPresenter::peek(*unknown, {Kind::dov, QStringLiteral("F27-C3")}, false)
                : QStringLiteral("nil");
    WhoDTO::Sale zero;
    zero.unit = QStringLiteral("F27-C3");
    zero.overdue = WhoDTO::Late{ServerMoney{Decimal::integer(0)}, std::nullopt};
    WhoDTO paid;
    paid.match = QStringLiteral("client");
    paid.sales = QList<WhoDTO::Sale>{zero};
    const QString nothing = LensPresenter::peek(paid, {Kind::dov, QStringLiteral("F27-C3")}, false);
    check(QStringLiteral("lens: unknown overdue → \"— overdue\", the server's 0 → \"nothing "
                         "overdue\""),
          peek == QStringLiteral("Tarek Pseudo · F27-C3 · — overdue") &&
              nothing.endsWith(QStringLiteral(" · nothing overdue")),
          peek);
}

void lookChecks(const SelfTest::Reporter& check)
{
    {
        LookRig rig;
        const QString line = rig.look(kAddress);
        check(QStringLiteral("lens: nothing recognised → not one request"),
              rig.recorder->sent().isEmpty() &&
                  line.startsWith(QStringLiteral("Nothing to look up")),
              line);
    }
    LookRig rig;
    rig.recorder->replies.insert(
        QStringLiteral("GET /auth/state"),
        TovoSelfTest::json(200, QStringLiteral(R"({"loginRequired":true})")));
    const QString line = rig.look(QStringLiteral("F27-C3"));
    const QStringList paths = rig.paths();
    bool asked = false;
    for (const QString& path : paths)
        asked = asked || path.startsWith(QStringLiteral("/api/_notch/who"));
    check(QStringLiteral("lens: old server → \"Server not updated yet\", /who never asked"),
          line == QStringLiteral("Server not updated yet") && !asked,
          line + QStringLiteral(" · [") + paths.join(QStringLiteral(", ")) + QLatin1Char(']'));
}

} // namespace

void lensChecks(const SelfTest::Reporter& check)
{
    recognizerChecks(check);
    const std::optional<WhoDTO> who = decode<WhoDTO>(whoJSON());
    if (!who) {
        check(QStringLiteral("lens: who decodes"), false, QString());
        return;
    }
    presenterChecks(check, *who);
    wordingChecks(check);
    lookChecks(check);
}

void hotkeyChecks(const SelfTest::Reporter& check)
{
    QStringList ran;
    // key 0 holds no key on any keyboard: the actions sit in the table only
    VeilHotkey::register_(90, 0, [&ran] { ran.append(QStringLiteral("veil")); });
    VeilHotkey::register_(91, 0, [&ran] { ran.append(QStringLiteral("lens")); });
    VeilHotkey::dispatch(91);
    VeilHotkey::dispatch(90);
    VeilHotkey::dispatch(92);
    VeilHotkey::register_(90, 0, {});
    VeilHotkey::register_(91, 0, {});
    check(QStringLiteral("hot keys: each id runs its own action only (⌃⌥L never fires the veil)"),
          ran == QStringList{QStringLiteral("lens"), QStringLiteral("veil")},
          ran.join(QLatin1Char(',')));
}

} // namespace TovoFeatureSelfTest
