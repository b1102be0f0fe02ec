#include "Tovo/selftest/TovoActionsSelfTest.h"

#include "Tovo/ask/AskRules.h"
#include "Tovo/assist/ProposalModel.h"
#include "Tovo/assist/ProposalRules.h"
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

} // namespace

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
    // slip and reply come before proposal; talk after ask
    // clang-format off
    static constexpr Group groups[] = {
        proposal,
        ask,
    };
    // clang-format on
    for (const Group group : groups)
        group(check);
}

} // namespace TovoActionsSelfTest
