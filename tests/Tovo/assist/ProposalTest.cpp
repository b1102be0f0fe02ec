#include "Tovo/PostRig.h"
#include "Tovo/assist/ProposalModel.h"
#include "Tovo/assist/ProposalRules.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;
using Fields = ProposalRules::Fields;
using Phase = ProposalModel::Phase;

} // namespace

// Readable failures: "phase 0 Written"
inline void PrintTo(const ProposalModel::Phase& phase, std::ostream* os)
{
    *os << "phase " << int(phase.kind) << ' ' << phase.text.toStdString();
}

namespace {

const Fields kExpense = {{"projectId", "P1"}, {"scope", "C10"}, {"amount", "500"}};

Fields with(Fields fields, const QString& key, const QString& value)
{
    fields.insert(key, value);
    return fields;
}

TEST(ProposalRules, Missing)
{
    struct Case
    {
        const char* name;
        const char* verb;
        Fields fields;
        QStringList want;
    };
    const Case cases[] = {
        {"expense_complete", "expense", kExpense, {}},
        {"amount_zero", "expense", with(kExpense, "amount", "0"), {"amount"}},
        {"amount_negative", "expense", with(kExpense, "amount", "-5"), {"amount"}},
        {"amount_letters", "expense", with(kExpense, "amount", "abc"), {"amount"}},
        {"amount_leading_blank_is_read_raw",
         "expense",
         with(kExpense, "amount", " 250"),
         {"amount"}},
        {"amount_with_comma_is_read_raw", "expense", with(kExpense, "amount", "1,500"), {"amount"}},
        {"amount_blank_once", "expense", with(kExpense, "amount", " \t"), {"amount"}},
        {"line_break_is_not_blank", "client", {{"name", "\n"}}, {}},
        {"expense_empty", "expense", {}, {"projectId", "scope", "amount"}},
        {"lead_phone_only", "lead", {{"phone", "+1 555"}}, {}},
        {"lead_neither", "lead", {{"email", "a@b.c"}}, {"name"}},
        {"client_nothing", "client", {}, {"name"}},
        {"unit_nothing", "unit", {}, {"projectId", "ref"}},
        {"other_verb", "dance", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ProposalRules::missing(c.verb, c.fields), c.want);
    }
}

TEST(ProposalRules, BodyFields)
{
    const Fields fields = {{"amount", "1,500"},       {"payee", "  "},  {"price", "abc"},
                           {"note", "  paid cash\t"}, {"area", "82.5"}, {"floor", "3"}};
    EXPECT_EQ(ProposalRules::fields(fields),
              Json::parse(R"({"amount":1500,"area":82.5,"floor":3,"note":"paid cash"})"));
}

TEST(ProposalRules, LabelsTitlesAndScope)
{
    const std::pair<const char*, const char*> labels[] = {
        {"projectId", "Project"}, {"clientId", "Buyer"}, {"scope", "Cost code"},
        {"sub", "Sub-category"},  {"due", "Due"},        {"ref", "Reference"},
        {"amount", "Amount"},     {"payee", "Payee"},    {"", ""}};
    for (const auto& [key, want] : labels)
        EXPECT_EQ(ProposalRules::label(key), want) << key;
    const std::pair<const char*, const char*> titles[] = {
        {"client", "New buyer"},      {"task", "New task"},     {"unit", "New unit"},
        {"expense", "New expense"},   {"lead", "New lead"},     {"open", "Open in TOVO"},
        {"remind", "Remind a buyer"}, {"anything", "Proposal"}, {"", "Proposal"}};
    for (const auto& [verb, want] : titles)
        EXPECT_EQ(ProposalRules::verbTitle(verb), want) << verb;

    const Fields picked = {{"scope", "C10"}, {"sub", "S1"}};
    EXPECT_EQ(ProposalRules::setScope(picked, "C10"), picked);
    EXPECT_EQ(ProposalRules::setScope(picked, "C20"), (Fields{{"scope", "C20"}, {"sub", ""}}));
    EXPECT_EQ(ProposalRules::setScope({}, ""), (Fields{{"scope", ""}, {"sub", ""}}));
}

const char* const kProposal = R"({
  "verb": "expense", "recordId": 77,
  "fields": {"projectId": 12, "scope": "C10", "amount": 2.5, "paid": true, "note": null,
             "tags": ["a"], "payee": "Ali"},
  "choices": {
    "projects": [{"id": 12, "name": "Palm"}, {"name": "no id"}, {"id": "P2"}],
    "scopes": [{"code": "C10", "name": "Concrete"}, {"id": "C20", "name": "ignored"}],
    "subs": [{"id": "S1", "name": "Rebar"}],
    "clients": [{"id": "B1", "name": "Nadia"}, 5],
    "units": "none"
  },
  "warnings": ["Check the date", 3],
  "provenance": {"amount": "blanked", "n": 1},
  "refused": "yes"
})";

TEST(ProposalModel, ReadsTheProposal)
{
    ProposalModel model(Json::parse(kProposal), true);
    EXPECT_EQ(model.verb(), "expense");
    EXPECT_EQ(model.recordId(), std::nullopt); // a number is not a record id
    EXPECT_EQ(model.fields(), (Fields{{"projectId", "12"},
                                      {"scope", "C10"},
                                      {"amount", "2.5"},
                                      {"paid", "1"},
                                      {"payee", "Ali"}}));
    EXPECT_EQ(model.projects(), (PickOptions{{"12", "Palm"}, {"P2", ""}}));
    EXPECT_EQ(model.scopes(), (PickOptions{{"C10", "Concrete"}}));
    EXPECT_TRUE(model.clients().isEmpty()); // not an array of objects
    EXPECT_TRUE(model.units().isEmpty());
    EXPECT_EQ(model.serverScope(), "C10");
    EXPECT_EQ(model.warnings(), QStringList{"Check the date"});
    EXPECT_EQ(model.provenance(), (QMap<QString, QString>{{"amount", "blanked"}}));
    EXPECT_FALSE(model.refused());
    EXPECT_TRUE(model.fromScreen());
    EXPECT_EQ(model.phase(), Phase::idle());

    // another cost code drops the server's sub-categories; its own brings them back
    EXPECT_EQ(model.subs(), (PickOptions{{"S1", "Rebar"}}));
    model.setFields(ProposalRules::setScope(model.fields(), "C20"));
    EXPECT_TRUE(model.subs().isEmpty());
    model.setFields(ProposalRules::setScope(model.fields(), "C10"));
    EXPECT_EQ(model.subs(), (PickOptions{{"S1", "Rebar"}}));
}

TEST(ProposalModel, WriteOutcomes)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        Phase want;
    };
    const Case cases[] = {
        {"accepted_202_waits_even_when_already", 202, R"({"already":true})", Phase::pending()},
        {"pending_before_already", 200, R"({"already":true,"pending":true})", Phase::pending()},
        {"already", 200, R"({"already":true,"pending":false})", Phase::written("Already in TOVO")},
        {"written", 201, R"({"id":"E9"})", Phase::written("Written")},
        {"step_up", 401, R"({"stepup":true})", Phase::needCode()},
        {"refused", 422, R"({"error":"Closed period"})", Phase::failed("Closed period")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PostRig rig;
        rig.answer("POST /api/_propose/apply", c.status, c.body);
        ProposalModel model(Json::parse(R"({"verb":"expense","recordId":"E1","fields":)"
                                        R"({"projectId":"P1","scope":"C10","amount":"1200"}})"),
                            false, rig.hub.get());
        std::vector<std::pair<Phase, bool>> seen; // each phase and whether Write was live in it
        QObject::connect(&model, &ProposalModel::phaseChanged, &model, [&] {
            seen.push_back({model.phase(), model.canWrite()});
        });
        model.write();
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
        EXPECT_EQ(seen.front(), std::pair(Phase::writing(), false));
        EXPECT_EQ(model.phase(), c.want);
        EXPECT_EQ(
            rig.body(),
            Json::parse(R"({"verb":"expense","fields":)"
                        R"({"amount":1200,"projectId":"P1","scope":"C10"},"recordId":"E1"})"));
        EXPECT_EQ(model.fields().value("amount"), "1200");
    }
}

TEST(ProposalModel, NeverWritesWhatItCannot)
{
    const char* const proposals[] = {
        R"({"verb":"open","open":"#units"})",
        R"({"verb":"remind","remind":{"clientId":"B1"}})",
        R"({"verb":"client","fields":{"name":"Nadia"},"refused":true})",
        R"({"verb":"expense","fields":{"projectId":"P1","scope":"C10"},)"
        R"("provenance":{"amount":"blanked"}})",
    };
    for (const char* proposal : proposals) {
        SCOPED_TRACE(proposal);
        PostRig rig;
        ProposalModel model(Json::parse(proposal), false, rig.hub.get());
        EXPECT_FALSE(model.canWrite());
        model.write();
        EXPECT_EQ(model.phase(), Phase::idle());
        EXPECT_TRUE(rig.recorder->sent().isEmpty());
    }
}

} // namespace
