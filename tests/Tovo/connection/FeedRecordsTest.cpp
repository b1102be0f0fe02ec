#include "TestPrint.h"
#include "Tovo/connection/JsonDecode.h"
#include "Tovo/connection/PulseDTO.h"
#include "Tovo/connection/RepliesDTO.h"
#include "Tovo/connection/WhoDTO.h"
#include "base/ServerMoney.h"

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const ServerMoney& money, std::ostream* os)
{
    *os << "ServerMoney(" << (money.amount ? money.amount->text().toStdString() : "nil") << ' '
        << money.currency.toStdString() << ')';
}

namespace {

using Json = nlohmann::ordered_json;

template <class T> std::optional<T> decoded(const char* text)
{
    return T::fromJson(Json::parse(text));
}

ServerMoney money(const char* number)
{
    return ServerMoney{*Decimal::parse(number)};
}

// ---- money

TEST(ServerMoney, DecodesNumbersAndNullOnly)
{
    struct Row
    {
        const char* json;
        std::optional<ServerMoney> want;
    };
    const Row rows[] = {
        {"12500", ServerMoney::dollars(12500)},
        {"null", ServerMoney{}},
        {"0", ServerMoney::dollars(0)},
        {"-40", ServerMoney::dollars(-40)},
        {"12500.0", ServerMoney::dollars(12500)},
        {"1234.56", money("1234.56")},
        {"0.1", money("0.1")}, // no binary residue
        {"18446744073709551615", money("18446744073709551615")},
        {"\"12\"", std::nullopt},
        {"true", std::nullopt},
        {"{\"amount\":1}", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        const auto got = ServerMoney::fromJson(Json::parse(row.json));
        EXPECT_EQ(got, row.want);
        if (got) {
            EXPECT_EQ(got->currency, "USD");
        }
    }
}

TEST(ServerMoney, DisplaysWholeDollarsRoundedHalfToEven)
{
    struct Row
    {
        const char* amount; // nullptr: unknown
        const char* want;
    };
    const Row rows[] = {
        {"12500", "$12,500"},   {nullptr, "—"},         {"0", "$0"},
        {"999", "$999"},        {"1000", "$1,000"},     {"1234567.4", "$1,234,567"},
        {"0.5", "$0"},          {"1.5", "$2"},          {"2.5", "$2"},
        {"3.5", "$4"},          {"2.500001", "$3"},     {"12500.5", "$12,500"},
        {"12501.5", "$12,502"}, {"999.5", "$1,000"},    {"0.004", "$0"},
        {"-2.5", "-$2"},        {"-1234.6", "-$1,235"}, {"-0.4", "$0"},
        {"1e6", "$1,000,000"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.amount ? row.amount : "unknown");
        const ServerMoney m = row.amount ? money(row.amount) : ServerMoney{};
        EXPECT_EQ(m.display(), QString::fromUtf8(row.want));
    }
}

TEST(ServerMoney, DecimalTextIsExact)
{
    EXPECT_EQ(Decimal::parse("1234.5600")->text(), "1234.56");
    EXPECT_EQ(Decimal::parse("-0.05")->text(), "-0.05");
    EXPECT_EQ(Decimal::parse("1.5e3")->text(), "1500");
    EXPECT_EQ(Decimal::parse("-0")->text(), "0");
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2)->text(), "0.30000000000000004");
    EXPECT_EQ(*Decimal::parse("2.50"), *Decimal::parse("2.5"));
    for (const char* bad : {"", "-", "01", "1.", ".5", "1e", "1e999999", "0x10", "1 "})
        EXPECT_FALSE(Decimal::parse(bad)) << bad;
}

struct Pair
{
    ServerMoney a;
    std::optional<ServerMoney> b;

    static Pair read(const Json& o)
    {
        return {JsonDecode::required<ServerMoney>(o, "a"),
                JsonDecode::optional<ServerMoney>(o, "b")};
    }
};

TEST(ServerMoney, FieldsMissingNullOrMistyped)
{
    const auto both = JsonDecode::decode<Pair>(Json::parse(R"({"a":null,"b":null})"));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->a, ServerMoney{}); // present but unknown
    EXPECT_EQ(both->b, std::nullopt);  // an optional field: null is absent
    EXPECT_FALSE(JsonDecode::decode<Pair>(Json::parse(R"({"b":1})")));
    EXPECT_FALSE(JsonDecode::decode<Pair>(Json::parse(R"({"a":1,"b":"12"})")));
}

// ---- pulse

TEST(PulseDTO, AllNullFiguresDecodeAsAbsent)
{
    const auto pulse = decoded<PulseDTO>(
        R"({"today":"2026-12-16","cash":null,"overdue":null,"dueToday":null,"week":null,"waiting":{}})");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->today, "2026-12-16");
    EXPECT_EQ(pulse->cash, std::nullopt);
    EXPECT_EQ(pulse->overdue, std::nullopt);
    EXPECT_EQ(pulse->dueToday, std::nullopt);
    EXPECT_EQ(pulse->week, std::nullopt);
    EXPECT_EQ(pulse->waiting, PulseDTO::Waiting{});
    EXPECT_EQ(decoded<PulseDTO>("{}"), PulseDTO{});
}

TEST(PulseDTO, FullPulseWithUnknownKeys)
{
    const auto pulse = decoded<PulseDTO>(R"({
        "today":"2026-12-16","turnsOverdueAt":"2026-12-16T17:00:00Z","cash":1200.5,
        "overdue":{"count":3,"clients":2,"amount":45000,
                   "worst":{"clientId":"c1","name":"Tarek Pseudo","nameId":"x","amount":30000,
                            "days":41,"unit":"B-12","project":"Palms"}},
        "dueToday":{"count":1,"amount":null,"items":[{"id":1}]},
        "week":{"count":4,"amount":8000},
        "waiting":{"replies":2,"approvals":0,"aiDrafts":1,"enquiries":5,"promisesDue":0},
        "reasons":{"cash":"two transfers"},"extra":[1,2]})");
    ASSERT_TRUE(pulse);
    EXPECT_EQ(pulse->cash, money("1200.5"));
    ASSERT_TRUE(pulse->overdue && pulse->overdue->worst);
    EXPECT_EQ(pulse->overdue->worst->days, 41);
    EXPECT_EQ(pulse->overdue->worst->name, "Tarek Pseudo");
    EXPECT_EQ(pulse->dueToday, (PulseDTO::Due{1, std::nullopt}));
    EXPECT_EQ(pulse->waiting->enquiries, 5);
    EXPECT_EQ(pulse->reasons, (QMap<QString, QString>{{"cash", "two transfers"}}));
}

TEST(PulseDTO, AnyWrongTypeFailsTheWholeAnswer)
{
    for (const char* body : {
             R"({"waiting":{"replies":"2"}})",               // a count given as text
             R"({"overdue":{"count":2.5}})",                 // not whole
             R"({"overdue":{"count":9223372036854775808}})", // beyond 64 bits
             R"({"cash":"12"})",
             R"({"dueToday":[]})",
             R"({"reasons":{"cash":1}})",
             R"({"overdue":{"worst":{"days":true}}})",
             R"([])",
         })
        EXPECT_FALSE(decoded<PulseDTO>(body)) << body;
    EXPECT_EQ(decoded<PulseDTO>(R"({"waiting":{"replies":2.0}})")->waiting->replies, 2);
}

// ---- replies

TEST(RepliesDTO, RowsAreRequiredAndEachNeedsAnId)
{
    EXPECT_FALSE(decoded<RepliesDTO>(R"({"configured":true,"waiting":0})"));
    EXPECT_FALSE(decoded<RepliesDTO>(R"({"rows":null})"));
    EXPECT_FALSE(decoded<RepliesDTO>(R"({"rows":[{"id":"a"},{"text":"no id"}]})"));
    EXPECT_FALSE(decoded<RepliesDTO>(R"({"rows":[{"id":7}]})"));
    EXPECT_FALSE(decoded<RepliesDTO>(R"({"rows":[{"id":"a","done":"yes"}]})"));
    EXPECT_EQ(decoded<RepliesDTO>(R"({"rows":[]})"), RepliesDTO{});

    const auto only = decoded<RepliesDTO>(R"({"rows":[{"id":"m1","windowEndsAt":null}]})");
    ASSERT_TRUE(only);
    ReplyDTO bare;
    bare.id = "m1";
    EXPECT_EQ(only->rows, QList<ReplyDTO>{bare});
}

TEST(RepliesDTO, FullRowsKeepTheServerOrder)
{
    const auto replies = decoded<RepliesDTO>(R"({"configured":true,"waiting":2,"rows":[
        {"id":"m2","at":"2026-12-16T09:00:00Z","type":"text","text":"Bonjour","clientId":"c1",
         "client":"Tarek Pseudo","senderName":"T","unitName":"B-12",
         "file":{"overdueAmount":3000,"daysLate":12,"count":1},
         "windowEndsAt":"2026-12-17T09:00:00Z","done":false,"clearedBy":null},
        {"id":"m1","type":"image"}]})");
    ASSERT_TRUE(replies);
    ASSERT_EQ(replies->rows.size(), 2);
    EXPECT_EQ(replies->rows[0].id, "m2");
    EXPECT_EQ(replies->rows[0].file, (ReplyDTO::File{ServerMoney::dollars(3000), 12, 1}));
    EXPECT_EQ(replies->rows[0].done, false);
    EXPECT_EQ(replies->rows[0].clearedBy, std::nullopt);
    EXPECT_EQ(replies->rows[1].id, "m1");
    EXPECT_EQ(replies->waiting, 2);
}

TEST(ReplyDTO, WhoPrefersAClientNameThatIsNotBlank)
{
    struct Row
    {
        std::optional<QString> client;
        std::optional<QString> senderName;
        std::optional<QString> want;
    };
    const Row rows[] = {
        {"Tarek", "T", "Tarek"},
        {" \t ", "Samir", "Samir"},
        {"  Tarek  ", "Samir", "  Tarek  "},
        {std::nullopt, "Samir", "Samir"},
        {"", " ", std::nullopt},
        {std::nullopt, std::nullopt, std::nullopt},
        {"\n", "Samir", "\n"}, // a line break is not blank here
    };
    for (const Row& row : rows) {
        ReplyDTO reply;
        reply.client = row.client;
        reply.senderName = row.senderName;
        EXPECT_EQ(reply.who(), row.want) << row.client.value_or("nil").toStdString();
    }
}

TEST(ReplyLinkDTO, Decodes)
{
    EXPECT_EQ(decoded<ReplyLinkDTO>(R"({"replyId":"m1","phone":"+336","openLink":"wa://x"})"),
              (ReplyLinkDTO{"m1", "+336", "wa://x"}));
    EXPECT_FALSE(decoded<ReplyLinkDTO>(R"({"phone":336})"));
}

// ---- who

TEST(WhoDTO, PhoneAnswerWithNullsAndNoCandidates)
{
    const auto who = decoded<WhoDTO>(R"({"q":null,"kind":"phone","match":null,"candidates":[]})");
    ASSERT_TRUE(who);
    EXPECT_EQ(who->q, std::nullopt);
    EXPECT_EQ(who->match, std::nullopt);
    EXPECT_EQ(who->kind, "phone");
    EXPECT_EQ(who->candidates, QList<WhoDTO::Candidate>{});
}

TEST(WhoDTO, ClientWithSales)
{
    const auto who = decoded<WhoDTO>(R"({"q":"Tarek","kind":"name","match":"client",
        "client":{"id":"c1","name":"Tarek Pseudo"},
        "sales":[{"saleId":"s1","unit":"B-12","project":"Palms","price":250000,"paid":100000,
                  "balance":150000,"overdue":{"amount":null,"days":null},
                  "nextDue":{"date":"2027-01-05","remaining":5000},
                  "lastPayment":{"date":"2026-12-01","amount":5000,"receiptNo":"R-88"}}],
        "more":0,"links":{"dossier":"#dossier/c1"}})");
    ASSERT_TRUE(who);
    ASSERT_EQ(who->sales->size(), 1);
    const WhoDTO::Sale& sale = who->sales->first();
    EXPECT_EQ(sale.overdue, WhoDTO::Late{});
    EXPECT_EQ(sale.balance, ServerMoney::dollars(150000));
    EXPECT_EQ(sale.lastPayment->receiptNo, "R-88");
    EXPECT_EQ(who->links->dossier, "#dossier/c1");
}

TEST(WhoDTO, WrongTypesInsideListsFail)
{
    for (const char* body : {
             R"({"candidates":[{"units":["A",1]}]})",
             R"({"candidates":{"clientId":"c"}})",
             R"({"sales":[{"price":"1"}]})",
             R"({"more":"2"})",
             R"({"unitOnly":{"price":{}}})",
         })
        EXPECT_FALSE(decoded<WhoDTO>(body)) << body;
    const auto unit = decoded<WhoDTO>(
        R"({"match":"unit","unitOnly":{"unit":"B-1","status":"free","price":90000}})");
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->unitOnly,
              (WhoDTO::UnitOnly{"B-1", std::nullopt, "free", ServerMoney::dollars(90000)}));
}

} // namespace
