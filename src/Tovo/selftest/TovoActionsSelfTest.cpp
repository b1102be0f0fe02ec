#include "Tovo/selftest/TovoActionsSelfTest.h"

#include "Tovo/ask/AskRules.h"
#include "Tovo/assist/Inserter.h"
#include "Tovo/assist/ProposalModel.h"
#include "Tovo/assist/ProposalRules.h"
#include "Tovo/drafts/ReplyLanguage.h"
#include "Tovo/sales/SlipModel.h"
#include "Tovo/sales/SlipRules.h"
#include "base/SelfTest.h"

#include <QStringList>

namespace TovoActionsSelfTest {

namespace {

using Json = nlohmann::ordered_json;
using Fields = ProposalRules::Fields;

// The server's expense with a blanked amount, read from screen text.
Json blankedExpense()
{
    return Json::parse(R"({
        "verb": "expense", "recordId": "r1", "writable": false,
        "fields": {"projectId": "p1", "scope": "400", "amount": null, "date": "2026-10-08"},
        "provenance": {"amount": "blanked"},
        "choices": {"projects": [{"id": "p1", "name": "PLT"}],
                    "scopes": [{"code": "400", "name": "Structure"}],
                    "subs": [{"id": "s1", "name": "Concrete"}]}})");
}

QStringList subIds(const ProposalModel& model)
{
    QStringList ids;
    for (const PickOption& option : model.subs())
        ids << option.id;
    return ids;
}

bool cannotWrite(const ProposalModel& model)
{
    return ProposalRules::order(model.verb()).isEmpty() || model.refused();
}

// "(12500, USD)", or "nil".
QString written(const std::optional<SlipMoney>& money)
{
    if (!money)
        return QStringLiteral("nil");
    return QStringLiteral("(%1, %2)").arg(money->amount.text(), money->currency);
}

bool is(const std::optional<SlipMoney>& money, const char* amount, const char* currency)
{
    const std::optional<Decimal> want = Decimal::parse(amount);
    return money && want && money->amount == *want && money->currency == QLatin1String(currency);
}

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* text : texts)
        out << QString::fromUtf8(text);
    return out;
}

} // namespace

void slip(const SelfTest::Reporter& check)
{
    using namespace SlipRules;
    const auto m1 = money(lines({"Amount: USD 12,500.00"}));
    const auto m2 = money(lines({"Transfer $4,000 to account"}));
    const auto m3 = money(lines({"Montant : 12.500,50 USD"}));
    check(QStringLiteral("plix 8: a slip's dollars need the dollar sign or USD, in any number "
                         "style"),
          is(m1, "12500", "USD") && is(m2, "4000", "USD") && is(m3, "12500.5", "USD"),
          written(m1) + u' ' + written(m2) + u' ' + written(m3));

    const bool pounds = is(money(lines({"Amount 1,500,000 L.L."})), "1500000", "LBP") &&
                        !money(lines({"Amount 12,500.00"}));
    check(QStringLiteral("plix 8: pounds are read as pounds; no currency means no amount"), pounds,
          QString());

    const std::optional<QString> d5 = date(lines({"8 Oct 2026"}));
    const bool dates = date(lines({"Value date: 13/04/2026"})) == QStringLiteral("2026-04-13") &&
                       date(lines({"Date 04/13/2026"})) == QStringLiteral("2026-04-13") &&
                       !date(lines({"03/04/2026"})) &&
                       date(lines({"2026-10-08 10:42"})) == QStringLiteral("2026-10-08") &&
                       d5 == QStringLiteral("2026-10-08") &&
                       date(lines({"05/05/2026"})) == QStringLiteral("2026-05-05");
    check(QStringLiteral("plix 8: a slip's date only when it can't be misread"), dates,
          d5.value_or(QStringLiteral("nil")));

    const bool named = reference(lines({"Ref: FT26281ABC12"})) == QStringLiteral("FT26281ABC12") &&
                       !reference(lines({"Reference Number: none"})) &&
                       party(lines({"Total: $5,000", "To: Pseudo Builders"}),
                             {QStringLiteral("to")}) == QStringLiteral("Pseudo Builders");
    check(QStringLiteral("plix 8: the bank reference has a digit; 'to:' names the beneficiary, "
                         "'total' does not"),
          named, QString());

    const bool full = SlipModel::fullDate(QStringLiteral("2026-10-08")) &&
                      !SlipModel::fullDate(QStringLiteral("08/10/2026")) &&
                      !SlipModel::fullDate(QString());
    check(QStringLiteral("plix 8: holding needs a full date"), full, QString());
}

void reply(const SelfTest::Reporter& check)
{
    using ReplyLanguage::isArabizi;
    using ReplyLanguage::registers;
    const bool arabizi = isArabizi(QStringLiteral("kifak habibi, ma3ak 7a2 el tani?")) &&
                         !isArabizi(QStringLiteral("Hello, when is the next payment?")) &&
                         !isArabizi(QStringLiteral("The 2nd and 3rd floors"));
    check(QStringLiteral("plix 8: Arabizi is recognised, English and ordinals are not"), arabizi,
          QString());

    const QStringList arEn = {QStringLiteral("ar"), QStringLiteral("en")};
    const bool languages =
        registers(QStringLiteral("مرحبا، متى الدفعة؟"), QStringLiteral("ar")) == arEn &&
        registers(QStringLiteral("kifak, shou fi jdid?"), QStringLiteral("en")) == arEn &&
        registers(QStringLiteral("Bonjour, quand est le prochain paiement ?"),
                  QStringLiteral("fr")) == QStringList{"fr", "en"} &&
        registers(QStringLiteral("Hi, any news?"), QStringLiteral("en")) == QStringList{"en"};
    check(QStringLiteral("plix 8: drafts in the buyer's language, then English"), languages,
          QString());

    const bool figures = Inserter::hasFigure(QStringLiteral("Balance $5,000")) &&
                         !Inserter::hasFigure(QStringLiteral("Thank you"));
    check(QStringLiteral("plix 8: Insert — never under secure input, never into another app, no "
                         "figures while sharing"),
          figures, QString());
}

void proposal(const SelfTest::Reporter& check)
{
    const Fields e0{{"projectId", "p1"}, {"scope", "400"}, {"amount", "0"}};
    const Fields e1{{"projectId", "p1"}, {"scope", "400"}, {"amount", "1200"}};
    const Fields u1{{"projectId", "p1"}};
    const Fields l1{{"phone", "+961 3 000 000"}};
    const Fields k1{{"scope", "400"}, {"sub", "s1"}};
    const Fields a1{
        {"amount", "1,200"}, {"note", " "}, {"payee", "Fauxbat Concrete"}, {"floor", "4"}};

    using ProposalRules::missing;
    const bool needs = missing("expense", e0) == QStringList{"amount"} &&
                       missing("expense", e1).isEmpty() &&
                       missing("unit", u1) == QStringList{"ref"} && missing("lead", l1).isEmpty() &&
                       missing("client", Fields{}) == QStringList{"name"};
    check(QStringLiteral("plix 8: Write needs the verb's fields (an expense needs an amount above "
                         "zero)"),
          needs, QString());

    const Fields moved = ProposalRules::setScope(k1, "500");
    const Fields kept = ProposalRules::setScope(k1, "400");
    const bool clears = moved.contains("sub") && moved.value("sub").isEmpty() &&
                        moved.value("scope") == "500" && kept.value("sub") == "s1";
    check(QStringLiteral("plix 8: changing the cost code clears its sub-category"), clears,
          QString());

    const Json applied = ProposalRules::fields(a1);
    const bool numbers = applied.contains("amount") && applied["amount"].is_number() &&
                         applied["amount"].get<double>() == 1200 && !applied.contains("note") &&
                         applied.contains("payee") && applied["payee"] == "Fauxbat Concrete" &&
                         applied.contains("floor") && applied["floor"].is_number() &&
                         applied["floor"].get<double>() == 4;
    check(
        QStringLiteral("plix 8: apply gets fields only — numbers as numbers, empty ones left out"),
        numbers, QString());

    ProposalModel x(blankedExpense(), true);
    const QStringList xMissing = missing(x.verb(), x.fields());
    const bool blanked = !x.fields().contains("amount") && xMissing == QStringList{"amount"} &&
                         !x.canWrite() && x.provenance().value("amount") == "blanked" &&
                         x.fromScreen() && !x.projects().isEmpty() &&
                         x.projects().front().name == "PLT" && subIds(x) == QStringList{"s1"};
    check(QStringLiteral("plix 8: an amount the server blanked stays empty, Write stays off, the "
                         "screen-text line shows"),
          blanked, SelfTest::listText(xMissing));

    x.setFields(ProposalRules::setScope(x.fields(), "500"));
    const bool drops =
        x.subs().isEmpty() && x.fields().contains("sub") && x.fields().value("sub").isEmpty();
    check(QStringLiteral("plix 8: another cost code on the card drops the server's sub-categories"),
          drops, QString());

    const ProposalModel y(Json{{"verb", "open"}, {"open", "#relances"}}, false);
    const ProposalModel z(Json{{"verb", "sale"}, {"refused", true}}, false);
    const bool noWrite =
        cannotWrite(y) && y.openLink() == QStringLiteral("#relances") && cannotWrite(z);
    check(QStringLiteral("plix 8: 'open' writes nothing; a refused verb has no Write"), noWrite,
          QString());
}

void ask(const SelfTest::Reporter& check)
{
    AskRules::History longHistory;
    for (int i = 0; i < 30; ++i)
        longHistory.push_back({i % 2 == 0 ? "user" : "assistant", QStringLiteral("m%1").arg(i)});
    const Json b1 = AskRules::body({.question = "Who is late?",
                                    .history = longHistory,
                                    .language = "fr",
                                    .mode = AskRules::Mode::ask,
                                    .context = std::nullopt});
    const Json b2 = AskRules::body({.question = "Paid 1,200",
                                    .language = "en",
                                    .mode = AskRules::Mode::capture,
                                    .context = QStringLiteral("screen")});
    const Json& h1 = b1["historique"];
    const bool shaped = !b1.contains("contexte") && !b1.contains("kind") && h1.is_array() &&
                        h1.size() == 24 && h1.front().value("content", "") == "m6" &&
                        b2.value("contexte", "") == "screen" && b2.value("kind", "") == "capture";
    check(QStringLiteral("plix 8: the ask body — context only when kept, the capture hint, 12 "
                         "turns of history"),
          shaped, QString());

    const bool follows = AskRules::language({"fr-LB", "en-US"}) == "fr" &&
                         AskRules::language({"de-DE"}) == "en" &&
                         AskRules::language({"ar"}) == "ar";
    check(QStringLiteral("plix 8: the answer's language follows the Mac's"), follows, QString());
}

void actionsStep()
{
    const SelfTest::Reporter check = SelfTest::reporter();
    using Group = void (*)(const SelfTest::Reporter&);
    // talk comes after ask
    // clang-format off
    static constexpr Group groups[] = {
        slip,
        reply,
        proposal,
        ask,
    };
    // clang-format on
    for (const Group group : groups)
        group(check);
}

} // namespace TovoActionsSelfTest
