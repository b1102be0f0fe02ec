#include "Tovo/HubRig.h"
#include "Tovo/lens/LensPresenter.h"
#include "Tovo/lens/LensRecognizer.h"
#include "Tovo/lens/TovoLens.h"
#include "Tovo/selftest/TovoViewChecks.h"
#include "base/Defaults.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

inline void PrintTo(const LensQuery& query, std::ostream* os)
{
    *os << LensQuery::toRaw(query.kind).toStdString() << " \"" << query.q.toStdString() << '"';
}

namespace {

// ---- recogniser: what the self-test's fifteen cases leave out

struct RecognizeCase
{
    const char* name;
    QString text;
    std::optional<LensQuery> want;
};

QString graphemes(int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("e\u0301"); // one grapheme, two code units
    return text;
}

TEST(LensRecognizer, EdgeCases)
{
    using K = LensQuery::Kind;
    const RecognizeCase cases[] = {
        {"address_with_eight_digits_is_a_phone", QStringLiteral("https://example.test/12345678"),
         LensQuery{K::phone, QStringLiteral("12345678")}},
        {"name_with_a_digit", QStringLiteral("Tarek P2"), std::nullopt},
        {"name_with_a_colon", QStringLiteral("Tarek: Pseudo"), std::nullopt},
        {"name_with_a_slash", QStringLiteral("Tarek/Pseudo"), std::nullopt},
        {"one_letter", QStringLiteral("T"), std::nullopt},
        {"two_letters", QStringLiteral("Ta"), LensQuery{K::name, QStringLiteral("Ta")}},
        {"five_digits", QStringLiteral("12345"), std::nullopt},
        {"name_with_quote_and_dot", QStringLiteral("  O’Neil   J.  "),
         LensQuery{K::name, QStringLiteral("O’Neil J.")}},
        {"five_words_are_prose", QStringLiteral("one two three four five"), std::nullopt},
        {"blanks_only", QStringLiteral(" \n\t "), std::nullopt},
        // 293 graphemes, a blank and the reference make exactly 300
        {"reference_within_300_graphemes", graphemes(293) + QStringLiteral(" f27-c3"),
         LensQuery{K::dov, QStringLiteral("F27-C3")}},
        {"reference_cut_at_300_graphemes", graphemes(294) + QStringLiteral(" f27-c3"),
         std::nullopt},
    };
    for (const RecognizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LensRecognizer::recognize(c.text), c.want);
    }
}

// ---- presenter

WhoDTO who(const char* json)
{
    const std::optional<WhoDTO> dto = TovoFeatureSelfTest::decode<WhoDTO>(QString::fromUtf8(json));
    EXPECT_TRUE(dto.has_value()) << json;
    return dto.value_or(WhoDTO());
}

QString manyJson(int count, std::optional<int> more)
{
    QStringList candidates;
    const char* names[] = {"Tarek Pseudo", " Samir Test ", "—", "Dana Four", "E", "F", "G"};
    for (int i = 0; i < count; ++i)
        candidates.append(QStringLiteral(R"({"clientId":"c%1","name":"%2"})")
                              .arg(i)
                              .arg(QString::fromUtf8(names[i])));
    QString text = QStringLiteral(R"({"match":"many","candidates":[)") + candidates.join(',') +
                   QLatin1Char(']');
    if (more)
        text += QStringLiteral(R"(,"more":%1)").arg(*more);
    return text + QLatin1Char('}');
}

TEST(LensPresenter, Peeks)
{
    const LensQuery asked{LensQuery::Kind::name, QStringLiteral("Tarek Pseudo")};
    struct Case
    {
        const char* name;
        QString json;
        bool veiled;
        QString want;
    };
    const Case cases[] = {
        {"seven_and_four_more", manyJson(7, 4), false,
         QStringLiteral("11 buyers match — Tarek Pseudo, Samir Test, —…")},
        {"seven_veiled", manyJson(7, 4), true, QStringLiteral("11 buyers match — T.P., S.T., —…")},
        {"three_and_none_more", manyJson(3, std::nullopt), false,
         QStringLiteral("3 buyers match — Tarek Pseudo, Samir Test, —")},
        {"unit",
         QStringLiteral(R"({"match":"unit","unitOnly":{"unit":"F27-C3",)"
                        R"("status":"available","price":300000}})"),
         false, QStringLiteral("F27-C3 · available · $300,000")},
        {"unit_veiled",
         QStringLiteral(R"({"match":"unit","unitOnly":{"unit":"F27-C3",)"
                        R"("status":"available","price":300000}})"),
         true, QStringLiteral("F27-C3 · available · $•••")},
        {"unit_without_unit_only", QStringLiteral(R"({"match":"unit"})"), false,
         QStringLiteral("— · — · —")},
        {"unknown_match_veiled", QStringLiteral(R"({"match":"somebody"})"), true,
         QStringLiteral("No buyer found for “T.P.”")},
        {"no_match_plain", QStringLiteral(R"({})"), false,
         QStringLiteral("No buyer found for “Tarek Pseudo”")},
        {"second_sale_overdue_wins",
         QStringLiteral(R"({"match":"client","client":{"name":"Tarek Pseudo"},"sales":[)"
                        R"({"unit":"A1","overdue":{"amount":0}},)"
                        R"({"unit":"B2","overdue":{"amount":1500}}]})"),
         false, QStringLiteral("Tarek Pseudo · B2 · $1,500 overdue · 2 units")},
        {"client_without_sales",
         QStringLiteral(R"({"match":"client","client":{"name":"Tarek Pseudo"}})"), false,
         QStringLiteral("Tarek Pseudo · no sale on file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LensPresenter::peek(who(c.json.toUtf8().constData()), asked, c.veiled), c.want);
    }
}

TEST(LensPresenter, Days)
{
    const std::unique_ptr<Defaults> settings = Defaults::inMemory();
    EXPECT_EQ(LensPresenter::day(QStringLiteral("2026-10-08T23:30:00-05:00"), *settings),
              QStringLiteral("8 Oct 2026"));
    EXPECT_EQ(LensPresenter::day(QStringLiteral("next week"), *settings),
              QStringLiteral("next week"));
    EXPECT_EQ(LensPresenter::day(std::nullopt, *settings), QStringLiteral("—"));
    // a zone that does not exist falls back to the system's and still reads the date
    settings->set(LensPresenter::kZoneKey, QStringLiteral("Nowhere/Atlantis"));
    EXPECT_EQ(LensPresenter::day(QStringLiteral("2026-06-12"), *settings),
              QStringLiteral("12 Jun 2026"));
}

TEST(LensPresenter, CardWithoutReceiptOrRecords)
{
    const WhoDTO dto = who(R"({"match":"client","sales":[{"overdue":{"amount":0,"days":3},)"
                           R"("lastPayment":{"date":"2026-06-12","amount":100000}}]})");
    const QList<LensPresenter::CardLine> lines = LensPresenter::card(dto.sales->first(), true);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0].value, QStringLiteral("—")); // unknown price: never $0
    EXPECT_EQ(lines[3].value, QStringLiteral("nothing · 3 days"));
    EXPECT_EQ(lines[4].value, QStringLiteral("—"));
    EXPECT_EQ(lines[5].value, QStringLiteral("12 Jun 2026 · $•••"));
}

// ---- the look's outcomes over a scripted server

class FixedSource final : public LensSource
{
public:
    explicit FixedSource(LensRead value)
        : m_value(std::move(value))
    {}
    LensRead read() override { return m_value; }

private:
    LensRead m_value;
};

const QString kWhoKey = QStringLiteral("GET /api/_notch/who?q=F27-C3&kind=dov");

struct LensRig : HubRig
{
    TovoLens lens{*hub, std::make_unique<FixedSource>(QStringLiteral("see f27-c3"))};
    int peeks = 0;

    LensRig()
    {
        lens.onPeek = [this] { ++peeks; };
    }

    void signedIn(const QString& expiresAt, const QStringList& features)
    {
        hub->setSession(TovoSession{.token = QStringLiteral("ZEP"), .expiresAt = expiresAt});
        hub->setFeatures(features);
        hub->setStatus(TovoStatus::signedIn());
    }

    bool asked() const { return events->contains(kWhoKey); }
};

TEST(TovoLens, Outcomes)
{
    struct Case
    {
        const char* name;
        std::function<void(LensRig&)> setUp;
        QString want;
        bool asked;
    };
    const QString later = QStringLiteral("2099-01-01T00:00:00.000Z");
    const QStringList withWho{QStringLiteral("hello"), QStringLiteral("who")};
    const Case cases[] = {
        {"signed_out",
         [](LensRig& r) {
             r.answer("GET /auth/state", 200, R"({"notch":1,"loginRequired":true})");
         },
         QStringLiteral("TOVO · signed out — sign in"), false},
        {"expired_answer_drops_the_session",
         [&](LensRig& r) {
             r.signedIn(QStringLiteral("2001-01-01T00:00:00.000Z"), withWho);
             r.answer("GET /api/_notch/who?q=F27-C3&kind=dov", 401, R"({"error":"gone"})");
         },
         QStringLiteral("Session expired after 30 days — sign in again"), true},
        {"no_who_feature", [&](LensRig& r) { r.signedIn(later, {QStringLiteral("hello")}); },
         QStringLiteral("Server not updated yet"), false},
        {"step_up",
         [&](LensRig& r) {
             r.signedIn(later, withWho);
             r.answer("GET /api/_notch/who?q=F27-C3&kind=dov", 401, R"({"stepup":true})");
         },
         QStringLiteral("Needs your six-digit code — open TOVO…"), true},
        {"not_modified",
         [&](LensRig& r) {
             r.signedIn(later, withWho);
             r.transport->replies.insert(kWhoKey, HTTPResponse{304, {}, {}});
         },
         QStringLiteral("No answer"), true},
        {"unreachable",
         [&](LensRig& r) {
             r.signedIn(later, withWho);
             r.transport->lost.insert(kWhoKey, TovoWhy::network(QStringLiteral("reset")));
         },
         TovoWhy::network(QStringLiteral("reset")).sentence(), true},
        {"refused_with_text",
         [&](LensRig& r) {
             r.signedIn(later, withWho);
             r.answer("GET /api/_notch/who?q=F27-C3&kind=dov", 500, R"({"error":"Busy"})");
         },
         QStringLiteral("Busy"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LensRig rig;
        c.setUp(rig);
        ASSERT_TRUE(rig.wait([&] { return rig.lens.look(QStringLiteral("see f27-c3")); }));
        EXPECT_EQ(rig.lens.peekLine(false), c.want);
        EXPECT_EQ(rig.asked(), c.asked);
        EXPECT_EQ(rig.peeks, 1);
    }
}

TEST(TovoLens, AnswerKeepsTheSession)
{
    LensRig rig;
    rig.signedIn(QStringLiteral("2099-01-01T00:00:00.000Z"), {QStringLiteral("who")});
    rig.answer("GET /api/_notch/who?q=F27-C3&kind=dov", 200,
               R"({"match":"client","client":{"name":"Tarek Pseudo"},)"
               R"("sales":[{"unit":"F27-C3","overdue":{"amount":77000}}]})");
    QList<TovoLens::Phase> phases;
    QObject::connect(&rig.lens, &TovoLens::phaseChanged, &rig.lens,
                     [&] { phases.append(rig.lens.phase()); });
    ASSERT_TRUE(rig.wait([&] { return rig.lens.look(QStringLiteral("see f27-c3")); }));
    ASSERT_EQ(phases.size(), 2);
    EXPECT_EQ(rig.lens.peekLine(true), QStringLiteral("T.P. · F27-C3 · $••• overdue"));
    EXPECT_EQ(rig.events->filter(QStringLiteral("/who")).size(), 1);
    EXPECT_EQ(rig.hub->status(), TovoStatus::signedIn());
}

TEST(TovoLens, TriggerReadsTheSource)
{
    HubRig rig;
    TovoLens empty{*rig.hub, std::make_unique<FixedSource>(LensReadError::nothing)};
    int peeks = 0;
    empty.onPeek = [&] { ++peeks; };
    empty.trigger();
    EXPECT_EQ(empty.peekLine(false), QStringLiteral("Nothing selected or copied"));
    EXPECT_EQ(peeks, 1);
    EXPECT_TRUE(rig.events->isEmpty());
}

} // namespace
