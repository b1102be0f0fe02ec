// The slip rules the self-test leaves out, and the slip model over the
// recording transport: what reaches the server, and what never does.
#include "SlipRig.h"
#include "TestPrint.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/KeshRoutes.h"
#include "Tovo/sales/SlipModel.h"
#include "Tovo/sales/SlipRules.h"
#include "support/Until.h"

#include <QPromise>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const std::optional<Decimal>& d, std::ostream* os)
{
    *os << (d ? d->text().toStdString() : std::string("none"));
}

namespace {

using Json = nlohmann::ordered_json;

std::optional<Decimal> dec(const char* text)
{
    return Decimal::parse(text);
}

TEST(SlipRules, Number)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::optional<Decimal> want;
    };
    const Case cases[] = {
        {"three_after_one_dot_is_thousands", "1.500", dec("1500")},
        {"four_after_one_dot_is_a_decimal", "1.5000", dec("1.5")},
        {"two_dots_are_thousands", "1.500.00", dec("150000")},
        {"one_comma_two_after_is_a_decimal", "12,50", dec("12.5")},
        {"two_commas_two_after_are_thousands", "1,000,00", dec("100000")},
        {"comma_last_is_the_decimal", "12.500,50", dec("12500.5")},
        {"dot_last_is_the_decimal", "12,500.00", dec("12500")},
        {"other_marks_fall_away", "USD 4 000", dec("4000")},
        {"arabic_indic_digits", "١٢٬٥٠٠", dec("12500")},
        {"no_digit", "USD ,.", std::nullopt},
        {"a_fraction_sign_is_no_figure_read", "½", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SlipRules::number(QString::fromUtf8(c.text)), c.want);
    }
}

TEST(SlipRules, MoneyPrefersKeyedLinesThenDollars)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        std::optional<SlipMoney> want;
    };
    const Case cases[] = {
        {"a_keyed_line_before_an_earlier_plain_one",
         {"Fee $25", "Amount: USD 12,500.00"},
         SlipMoney{*dec("12500"), "USD"}},
        {"the_earlier_of_two_keyed_lines",
         {"Amount $100", "Total $200"},
         SlipMoney{*dec("100"), "USD"}},
        {"dollars_before_pounds_on_one_line",
         {"Amount 1,500,000 L.L. = $100"},
         SlipMoney{*dec("100"), "USD"}},
        {"pounds_in_arabic", {"المبلغ 250,000 ل.ل"}, SlipMoney{*dec("250000"), "LBP"}},
        {"a_zero_amount_is_none", {"Amount $0"}, std::nullopt},
        {"no_line", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SlipRules::money(c.lines), c.want);
    }
}

TEST(SlipRules, DateEndsAtTheFirstNumericDate)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"an_ambiguous_date_ends_the_search", {"03/04/2026", "Value date: 13/04/2026"}, {}},
        {"out_of_range_ends_it_too", {"13/13/2026", "2026-10-08"}, {}},
        {"a_bad_named_date_goes_on", {"32 Oct 2026", "8 juil. 2026"}, "2026-07-08"},
        {"french_month_with_accent", {"Le 3 déc 2026"}, "2026-12-03"},
        {"the_day_is_not_held_to_its_month", {"31.02.2026"}, "2026-02-31"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SlipRules::date(c.lines), c.want);
    }
}

TEST(SlipRules, Parties)
{
    using SlipRules::party;
    const QStringList beneficiary = SlipRules::beneficiaryLabels();
    EXPECT_EQ(party({"Beneficiary Name: Pseudo Builders SAL"}, beneficiary),
              QStringLiteral("Pseudo Builders SAL"));
    EXPECT_EQ(party({"Bénéficiaire - Fauxbat"}, beneficiary), QStringLiteral("Fauxbat"));
    // a bare label gives nothing, and the next line is not its value
    EXPECT_EQ(party({"To:", "Pseudo Builders", "Tomorrow: visit"}, beneficiary), std::nullopt);
    EXPECT_EQ(party({"From: Al"}, SlipRules::payerLabels()), std::nullopt);

    const QString longName = QString(100, u'é');
    const std::optional<QString> cut =
        party({QStringLiteral("Ordering customer: ") + longName}, SlipRules::payerLabels());
    EXPECT_EQ(cut, QString(80, u'é'));
    // a letter and its combining accent count as one character
    const QString combined = QString(90, u'e').replace(u'e', QStringLiteral("e\u0301"));
    const std::optional<QString> kept =
        party({QStringLiteral("From ") + combined}, SlipRules::payerLabels());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->size(), 160);
}

TEST(SlipRules, ReadFillsEveryField)
{
    const SlipRead slip =
        SlipRules::read({"BANK TRANSFER", "Remitter: Nadia Kerr", "Beneficiary: Pseudo Builders",
                         "Amount: USD 12,500.00", "Value date: 13/04/2026", "Ref: FT26281ABC12"});
    EXPECT_EQ(slip, (SlipRead{.amount = dec("12500"),
                              .currency = QStringLiteral("USD"),
                              .date = QStringLiteral("2026-04-13"),
                              .reference = QStringLiteral("FT26281ABC12"),
                              .payer = QStringLiteral("Nadia Kerr"),
                              .beneficiary = QStringLiteral("Pseudo Builders")}));
    EXPECT_TRUE(slip.dollars());
    EXPECT_EQ(SlipRules::read({}), SlipRead{});
}

TEST(SlipCandidateRule, Lines)
{
    struct Case
    {
        const char* name;
        const char* json;
        std::optional<SlipCandidate> want;
    };
    const Case cases[] = {
        {"no_sale_id_is_dropped", R"({"client":"Nadia Kerr"})", std::nullopt},
        {"a_numeric_sale_id_is_dropped", R"({"saleId":7})", std::nullopt},
        {"bare", R"({"saleId":"s1","client":3})",
         SlipCandidate{.id = "s1", .client = "—", .unit = "—"}},
        {"nothing_overdue_starts_with_next_due",
         R"({"saleId":"s1","overdueRemaining":0,"nextDue":{"date":"2026-11-01","remaining":2500}})",
         SlipCandidate{
             .id = "s1", .client = "—", .unit = "—", .line = "next due 2026-11-01 · $2,500"}},
        {"overdue_first",
         R"({"saleId":"s1","client":"Nadia Kerr","unit":"A3","project":"Cedar Court",)"
         R"("overdueRemaining":1500.5,"nextDue":{"remaining":"soon"},)"
         R"("warnings":[{"text":"Paid late twice"},{"note":"x"},{"text":4}]})",
         SlipCandidate{.id = "s1",
                       .client = "Nadia Kerr",
                       .unit = "A3",
                       .project = "Cedar Court",
                       .line = "overdue $1,500 · next due — · —",
                       .warnings = {"Paid late twice"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<SlipCandidate> got = SlipModel::candidate(Json::parse(c.json));
        EXPECT_EQ(got.has_value(), c.want.has_value());
        if (got && c.want) {
            EXPECT_EQ(got->id, c.want->id);
            EXPECT_EQ(got->client, c.want->client);
            EXPECT_EQ(got->unit, c.want->unit);
            EXPECT_EQ(got->project, c.want->project);
            EXPECT_EQ(got->line, c.want->line);
            EXPECT_EQ(got->warnings, c.want->warnings);
        }
    }
}

QString dumped(const std::optional<HTTPRequest>& request)
{
    return request ? QString::fromUtf8(request->body.value_or(QByteArray())) : QString();
}

TEST(SlipModel, CandidatesUploadAndHoldOnTheWire)
{
    SlipRig r;
    r.post.answer(
        "POST /api/_notch/slip/candidates", 200,
        R"({"candidates":[{"saleId":"s1","client":"Nadia Kerr","unit":"A3","overdueRemaining":1500},)"
        R"({"client":"no id"}],"warnings":[{"text":"Two sales match"}]})");
    r.post.answer("POST /api/_notch/file", 200, R"({"url":"/vault/d1"})");
    r.post.answer("POST /api/_notch/slip/hold", 200, R"({"openLink":"#pay/s1"})");
    r.lines[QStringLiteral("Reçu de mai.png")] = kDollarSlip;
    const QUrl url = r.file(QStringLiteral("Reçu de mai.png"), QByteArray("\x89PNG\r\n\x00z", 8));
    ASSERT_TRUE(r.wait(r.model->load(url)));

    EXPECT_EQ(r.model->phase(), SlipModel::Phase::read());
    EXPECT_EQ(dumped(r.sent(KeshRoutes::slipCandidates)),
              QStringLiteral(R"({"amount":12500.0,"currency":"USD","date":"2026-04-13",)"
                             R"("bankRef":"FT26281ABC12","payer":"Nadia Kerr",)"
                             R"("beneficiary":"Pseudo Builders"})"));
    ASSERT_EQ(r.model->candidates().size(), 1);
    EXPECT_EQ(r.model->candidates().front().line, QStringLiteral("overdue $1,500"));
    EXPECT_EQ(r.model->candidatesNote(), QStringLiteral("Two sales match"));

    r.model->setPicked(QStringLiteral("s1"));
    r.model->setReference(QStringLiteral("FT-EDITED-1"));
    ASSERT_TRUE(r.wait(r.model->hold()));
    EXPECT_EQ(r.sentKeys(), QStringList({"POST /api/_notch/slip/candidates",
                                         "POST /api/_notch/file", "POST /api/_notch/slip/hold"}));
    const std::optional<HTTPRequest> upload = r.sent(KeshRoutes::file);
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->body, QByteArray("\x89PNG\r\n\x00z", 8));
    QStringList names;
    for (const auto& [name, value] : upload->headers)
        names << name;
    EXPECT_EQ(names, QStringList({"User-Agent", "Accept", "Authorization", "Content-Type",
                                  "X-Notch-Meta", "X-Filename"}));
    EXPECT_EQ(upload->headers[2].second, QStringLiteral("Bearer ZEP"));
    EXPECT_EQ(upload->headers[3].second, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(Json::parse(upload->headers[4].second.toStdString()),
              Json::parse(R"({"name":"Reçu de mai.png","kind":"receipt","note":"Bank slip"})"));
    // letters keep their accents; the blanks and the dot are encoded
    EXPECT_EQ(upload->headers[5].second, QStringLiteral("Reçu%20de%20mai%2Epng"));
    EXPECT_EQ(dumped(r.sent(KeshRoutes::slipHold)),
              QStringLiteral(R"({"date":"2026-04-13","saleId":"s1","reference":"FT-EDITED-1",)"
                             R"("docUrl":"/vault/d1"})"));
    EXPECT_EQ(r.model->phase(), SlipModel::Phase::held(SlipModel::kHeldOpen));
    EXPECT_EQ(r.opened, QList<QUrl>{QUrl(QStringLiteral("http://kesh.test/#pay/s1"))});
}

TEST(SlipModel, WhatNeverReachesTheServer)
{
    struct Case
    {
        const char* name;
        QStringList lines;
        QStringList features = {"slip", "file"};
        QString note;
        SlipModel::Phase phase = SlipModel::Phase::read();
    };
    const Case cases[] = {
        {.name = "pounds",
         .lines = {"Amount 1,500,000 L.L.", "Value date: 13/04/2026"},
         .note = SlipModel::kPounds},
        {.name = "no_currency", .lines = {"Amount 12,500.00"}, .note = SlipModel::kNoDollars},
        {.name = "no_slip_feature",
         .lines = kDollarSlip,
         .features = {"file"},
         .note = SlipModel::kNoFeature},
        {.name = "no_text",
         .lines = {},
         .note = SlipModel::kNoDollars,
         .phase = SlipModel::Phase::failed(SlipModel::kNoText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlipRig r(c.features);
        r.loadSlip(c.lines);
        EXPECT_EQ(r.model->phase(), c.phase);
        EXPECT_EQ(r.model->candidatesNote(), c.note);
        EXPECT_TRUE(r.model->candidates().isEmpty());
        EXPECT_TRUE(r.post.recorder->sent().isEmpty());
    }
}

TEST(SlipModel, CandidateNotes)
{
    struct Case
    {
        const char* name;
        int status;
        const char* body;
        QString note;
        int candidates = 0;
    };
    const Case cases[] = {
        {"blocked_is_the_whole_note", 200,
         R"({"blocked":"Sale locked by finance","candidates":[{"saleId":"s1"}],)"
         R"("warnings":[{"text":"W"}]})",
         "Sale locked by finance"},
        {"a_blocked_of_another_type_is_ignored", 200,
         R"({"blocked":true,"candidates":[{"saleId":"s1"}]})", "", 1},
        {"no_candidate_and_two_warnings", 200,
         R"({"candidates":[],"warnings":[{"text":"Two schedules due"},{"text":"Rate changed"}]})",
         "No sale has this amount due — choose it in TOVO · Two schedules due · Rate changed"},
        {"step_up", 401, R"({"stepup":true})", kStepUpSentence},
        {"refused", 403, R"({"error":"Not your project"})", "Not your project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlipRig r;
        r.post.answer("POST /api/_notch/slip/candidates", c.status, c.body);
        r.loadSlip(kDollarSlip);
        EXPECT_EQ(r.model->candidatesNote().value_or(QString()), c.note);
        EXPECT_EQ(r.model->candidates().size(), c.candidates);
        EXPECT_EQ(r.model->phase(), SlipModel::Phase::read()); // the note only
    }
}

TEST(SlipModel, HoldOutcomes)
{
    struct Case
    {
        const char* name;
        QStringList features = {"slip", "file"};
        const char* fileAnswer = R"({"url":"/vault/d1"})";
        int fileStatus = 200;
        const char* holdAnswer = R"({"openLink":"#pay"})";
        bool sharing = false;
        const char* body;
        SlipModel::Phase phase;
        int opened = 0;
    };
    const Case cases[] = {
        {.name = "shared_screen_opens_nothing",
         .sharing = true,
         .body = R"({"date":"2026-04-13","reference":"FT26281ABC12","docUrl":"/vault/d1"})",
         .phase = SlipModel::Phase::held(SlipModel::kHeldSharing)},
        {.name = "no_file_feature_skips_the_upload",
         .features = {"slip"},
         .body = R"({"date":"2026-04-13","reference":"FT26281ABC12"})",
         .phase = SlipModel::Phase::held(SlipModel::kHeldOpen),
         .opened = 1},
        {.name = "a_failed_upload_only_leaves_the_link_out",
         .fileAnswer = R"({"error":"disk full"})",
         .fileStatus = 500,
         .body = R"({"date":"2026-04-13","reference":"FT26281ABC12"})",
         .phase = SlipModel::Phase::held(SlipModel::kHeldOpen),
         .opened = 1},
        {.name = "an_answer_without_a_link",
         .holdAnswer = R"({"ok":true})",
         .body = R"({"date":"2026-04-13","reference":"FT26281ABC12","docUrl":"/vault/d1"})",
         .phase = SlipModel::Phase::failed(SlipModel::kNoLink)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlipRig r(c.features);
        r.sharing = c.sharing;
        r.post.answer("POST /api/_notch/file", c.fileStatus, c.fileAnswer);
        r.post.answer("POST /api/_notch/slip/hold", 200, c.holdAnswer);
        r.loadSlip(kDollarSlip);
        ASSERT_TRUE(r.wait(r.model->hold()));
        EXPECT_EQ(dumped(r.sent(KeshRoutes::slipHold)), QString::fromUtf8(c.body));
        EXPECT_EQ(r.model->phase(), c.phase);
        EXPECT_EQ(r.opened.size(), c.opened);
        EXPECT_EQ(r.sent(KeshRoutes::file).has_value(), c.features.contains("file"));
    }
}

TEST(SlipModel, HoldNeedsAFullDate)
{
    SlipRig r;
    r.loadSlip({"Amount: USD 12,500.00", "03/04/2026"});
    EXPECT_EQ(r.model->date(), QString()); // the slip's date can be misread
    const qsizetype before = r.post.recorder->sent().size();
    for (const char* typed : {"", "08/10/2026", "2026-10-8"}) {
        SCOPED_TRACE(typed);
        r.model->setDate(QString::fromLatin1(typed));
        ASSERT_TRUE(r.wait(r.model->hold()));
        EXPECT_EQ(r.model->phase(), SlipModel::Phase::failed(SlipModel::kTypeDate));
        EXPECT_EQ(r.post.recorder->sent().size(), before);
    }
}

TEST(SlipModel, ASlowFirstLoadIsDropped)
{
    SlipRig r;
    r.post.answer("POST /api/_notch/slip/candidates", 200,
                  R"({"candidates":[{"saleId":"s2","client":"Sam Ode"}]})");
    auto slow = std::make_shared<QPromise<QStringList>>();
    slow->start();
    r.held[QStringLiteral("first.png")] = slow;
    r.lines[QStringLiteral("second.pdf")] = {"Amount: $4,000", "2026-10-08", "Ref: TX998877"};
    const QFuture<void> first = r.model->load(r.file(QStringLiteral("first.png")));
    const QUrl second = r.file(QStringLiteral("second.pdf"));
    ASSERT_TRUE(r.wait(r.model->load(second)));
    r.model->setPicked(QStringLiteral("s2"));

    slow->addResult(QStringList{"Amount 1,500,000 L.L.", "Value date: 13/04/2026"});
    slow->finish();
    ASSERT_TRUE(r.wait(first));
    EXPECT_EQ(r.model->url(), second);
    EXPECT_EQ(r.model->slip().amount, dec("4000"));
    EXPECT_EQ(r.model->date(), QStringLiteral("2026-10-08"));
    EXPECT_EQ(r.model->reference(), QStringLiteral("TX998877"));
    EXPECT_EQ(r.model->picked(), QStringLiteral("s2"));
    ASSERT_EQ(r.model->candidates().size(), 1);
    EXPECT_EQ(r.model->candidatesNote(), std::nullopt);
    EXPECT_EQ(r.sentKeys(), QStringList{"POST /api/_notch/slip/candidates"});
}

} // namespace
