#include "TestPrint.h"
#include "Tovo/TovoPrint.h"
#include "Tovo/connection/InternetDate.h"
#include "Tovo/live/FuseRules.h"
#include "Tovo/live/PulsePresenter.h"
#include "Tovo/live/ReplyArrivals.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

const QDateTime kPulseRulesNow(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);

ReplyDTO reply(const char* id, std::optional<QString> endsAt, std::optional<bool> done = {})
{
    ReplyDTO r;
    r.id = QString::fromLatin1(id);
    r.windowEndsAt = std::move(endsAt);
    r.done = done;
    return r;
}

QString in(qint64 seconds, bool ms = true)
{
    return kPulseRulesNow.addSecs(seconds).toString(ms ? Qt::ISODateWithMs : Qt::ISODate);
}

QStringList ids(const QList<ReplyDTO>& replies)
{
    QStringList out;
    for (const ReplyDTO& r : replies)
        out.append(r.id);
    return out;
}

TEST(InternetDate, ReadsOnlyInternetDatesWithTheirOffset)
{
    struct Case
    {
        const char* name;
        const char* text;
        std::optional<QDateTime> want;
    };
    const QDateTime midnight(QDate(2099, 1, 1), QTime(0, 0), Qt::UTC);
    // clang-format off
    const Case cases[] = {
        {"fraction", "2099-01-01T00:00:00.000Z", midnight},
        {"no_fraction", "2099-01-01T00:00:00Z", midnight},
        {"long_fraction_keeps_ms", "2099-01-01T00:00:00.123456789Z", midnight.addMSecs(123)},
        {"offset_east", "2099-01-01T02:00:00+02:00", midnight},
        {"offset_west", "2098-12-31T19:30:00-04:30", midnight},
        {"no_offset_is_no_date", "2099-01-01T00:00:00", std::nullopt},
        {"no_offset_with_fraction", "2099-01-01T00:00:00.000", std::nullopt},
        {"date_alone", "2099-01-01", std::nullopt},
        {"blank_for_t", "2099-01-01 00:00:00Z", std::nullopt},
        {"no_seconds", "2099-01-01T00:00Z", std::nullopt},
        {"empty_fraction", "2099-01-01T00:00:00.Z", std::nullopt},
        {"offset_without_colon", "2099-01-01T00:00:00+0200", std::nullopt},
        {"day_out_of_month", "2026-02-30T00:00:00Z", std::nullopt},
        {"hour_24", "2026-02-03T24:00:00Z", std::nullopt},
        {"trailing_text", "2099-01-01T00:00:00Zx", std::nullopt},
        {"arabic_digits", "٢٠٩٩-01-01T00:00:00Z", std::nullopt},
        {"empty", "", std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InternetDate::read(QString::fromUtf8(c.text)), c.want);
    }
}

TEST(FuseRules, FuseReadsTheWindowEnd)
{
    const std::optional<Fuse> withMs = FuseRules::fuse(in(3600), kPulseRulesNow);
    ASSERT_TRUE(withMs);
    EXPECT_DOUBLE_EQ(withMs->left, 3600);
    EXPECT_DOUBLE_EQ(withMs->fraction, 3600.0 / 86400);
    EXPECT_EQ(FuseRules::fuse(in(3600, false), kPulseRulesNow), withMs);

    // a longer window than the day never shows more than a full ring
    EXPECT_DOUBLE_EQ(FuseRules::fuse(in(100000), kPulseRulesNow)->fraction, 1);

    EXPECT_FALSE(FuseRules::fuse(std::nullopt, kPulseRulesNow));
    EXPECT_FALSE(
        FuseRules::fuse(QStringLiteral("2026-10-08T10:00:00"), kPulseRulesNow)); // no offset
    EXPECT_FALSE(FuseRules::fuse(in(0), kPulseRulesNow));                        // closes now
    EXPECT_FALSE(FuseRules::fuse(in(-60), kPulseRulesNow));                      // closed
}

TEST(FuseRules, LeftText)
{
    const struct
    {
        double left;
        const char* want;
    } cases[] = {{59, "1 min left"}, {3600, "1 h 0 min left"}, {86399, "23 h 59 min left"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        EXPECT_EQ(FuseRules::leftText(Fuse{.left = c.left}), QString::fromLatin1(c.want));
    }
}

TEST(FuseRules, MostUrgentSkipsDoneAndWindowlessAndKeepsTheFirstOfEqualEnds)
{
    const QList<ReplyDTO> replies{
        reply("done_sooner", in(60), true), reply("no_window", std::nullopt),
        reply("later", in(7200)),           reply("first", in(600)),
        reply("same_end", in(600, false)),
    };
    const auto urgent = FuseRules::mostUrgent(replies, kPulseRulesNow);
    ASSERT_TRUE(urgent);
    EXPECT_EQ(urgent->first.id, "first");
    EXPECT_DOUBLE_EQ(urgent->second.left, 600);

    EXPECT_FALSE(FuseRules::mostUrgent({reply("only_done", in(60), true), reply("closed", in(-1))},
                                       kPulseRulesNow));
}

PulseDTO pulseWith(std::optional<PulseDTO::Worst> worst)
{
    PulseDTO p;
    p.cash = ServerMoney::dollars(620000);
    p.overdue =
        PulseDTO::Overdue{.count = 2, .amount = ServerMoney::dollars(97000), .worst = worst};
    p.week = PulseDTO::Due{.count = 2, .amount = ServerMoney::dollars(220000)};
    return p;
}

const PulseLine& overdueLine(const PulseBlock& block)
{
    static const PulseLine none;
    const auto* rows = std::get_if<PulseRows>(&block);
    return rows && rows->lines.size() == 3 ? rows->lines.at(1) : none;
}

TEST(PulsePresenter, BlockCases)
{
    const PulsePresenter::Input signedIn{.now = kPulseRulesNow,
                                         .status = TovoStatus::signedIn(),
                                         .hasSession = true,
                                         .feature = true};

    // a pulse 16 minutes old: amounts withheld, the age and the last problem noted
    PulsePresenter::Input old = signedIn;
    old.pulse = pulseWith(std::nullopt);
    old.fetchedAt = kPulseRulesNow.addSecs(-960);
    old.lastWhy = QStringLiteral("Tailscale is off");
    const PulseBlock oldBlock = PulsePresenter::block(old);
    const auto* rows = std::get_if<PulseRows>(&oldBlock);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->note, QStringLiteral("Updated 16 min ago — Tailscale is off"));
    for (const PulseLine& line : rows->lines)
        EXPECT_EQ(line.value, "—") << line.label.toStdString();

    // no pulse yet: the last problem, else "Checking…"; an unreachable status says its own text
    PulsePresenter::Input waiting = signedIn;
    EXPECT_EQ(PulsePresenter::block(waiting), PulseBlock(PulseMessage{"Checking…"}));
    waiting.lastWhy = QStringLiteral("Unreadable answer from the server");
    EXPECT_EQ(PulsePresenter::block(waiting),
              PulseBlock(PulseMessage{"Unreadable answer from the server"}));
    PulsePresenter::Input down = waiting;
    down.status = TovoStatus::unreachable(QStringLiteral("The tunnel is down"));
    EXPECT_EQ(PulsePresenter::block(down), PulseBlock(PulseMessage{"The tunnel is down"}));
    down.hasSession = false;
    EXPECT_EQ(PulsePresenter::block(down), PulseBlock(PulseHidden{}));

    // the worst line leaves out a missing unit and days
    PulsePresenter::Input fresh = signedIn;
    fresh.pulse = pulseWith(PulseDTO::Worst{.name = QStringLiteral("Tarek Pseudo"),
                                            .amount = ServerMoney::dollars(77000),
                                            .unit = QStringLiteral("")});
    fresh.fetchedAt = kPulseRulesNow.addSecs(-60);
    EXPECT_EQ(overdueLine(PulsePresenter::block(fresh)).detail,
              QStringLiteral("worst Tarek Pseudo · $77,000"));
    EXPECT_TRUE(overdueLine(PulsePresenter::block(fresh)).alarm);
    fresh.veiled = true;
    EXPECT_EQ(overdueLine(PulsePresenter::block(fresh)).detail,
              QStringLiteral("worst T.P. · $•••"));
    EXPECT_FALSE(overdueLine(PulsePresenter::block(fresh)).alarm);
}

TEST(PulsePresenter, WaitingSumHoldsAtTheEndsOfA64BitInteger)
{
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    EXPECT_EQ(PulsePresenter::waitingSum({.replies = 2, .approvals = 0, .enquiries = 9}), 2);
    EXPECT_EQ(PulsePresenter::waitingSum({.replies = max, .approvals = 1, .aiDrafts = 1}), max);
    EXPECT_EQ(PulsePresenter::waitingSum({.replies = max - 1, .approvals = max}), max);
}

TEST(ReplyArrivals, AnEmptyFirstAnswerLetsEveryNextMessageThrough)
{
    // the first answer: nothing seen yet, only the ripe window raises a pill
    const QList<ReplyDTO> first{reply("far", in(82800)), reply("ripe", in(5400)),
                                reply("never", std::nullopt)};
    EXPECT_EQ(ids(ReplyArrivals::newPills(std::nullopt, first, kPulseRulesNow)),
              QStringList{"ripe"});

    // an empty first answer still counts as seen: every open message of the next is new
    const QList<ReplyDTO> next{reply("far", in(82800)), reply("never", std::nullopt),
                               reply("done", in(5400), true)};
    EXPECT_EQ(ids(ReplyArrivals::newPills(QSet<QString>{}, next, kPulseRulesNow)),
              (QStringList{"far", "never"}));
    EXPECT_EQ(ids(ReplyArrivals::newPills(QSet<QString>{"far"}, next, kPulseRulesNow)),
              QStringList{"never"});
}

} // namespace
