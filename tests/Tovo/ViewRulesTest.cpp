// The ears' redraw clock and key, and the link "Open WhatsApp" opens.
#include "TestPrint.h"
#include "Tovo/replies/ReplyPresenter.h"
#include "Tovo/views/EarsClock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(2'000'000'000, QTimeZone::utc());

Fuse fuseLeft(double seconds)
{
    return Fuse{kNow.addMSecs(qint64(seconds * 1000)), seconds / 86400, seconds};
}

PulseEars ringOnly(double left)
{
    PulseEars ears;
    ears.fuse = fuseLeft(left);
    return ears;
}

// Seconds after kNow of each date.
QList<double> offsets(const QList<QDateTime>& dates)
{
    QList<double> out;
    for (const QDateTime& d : dates)
        out.append(kNow.msecsTo(d) / 1000.0);
    return out;
}

} // namespace

TEST(EarsClock, ListsTheRingStepsTheEndAndTheStaleMoment)
{
    struct Case
    {
        const char* name;
        PulseEars ears;
        std::optional<QDateTime> pulseAt;
        QList<double> want;
    };
    const Case cases[] = {
        // 240 s left, under the 5 min step: only the end
        {.name = "window_ends_before_its_next_step", .ears = ringOnly(240), .want = {0, 240}},
        // fetched 10 minutes ago: stale 901 s after the fetch, 301 s from now
        {.name = "pulse_ten_minutes_old", .pulseAt = kNow.addSecs(-600), .want = {0, 301}},
        // 23 h left: eight 30-minute steps, then the end far behind them
        {.name = "at_most_eight_ring_steps",
         .ears = ringOnly(82800),
         .want = {0, 1800, 3600, 5400, 7200, 9000, 10800, 12600, 14400, 82800}},
        // a remainder under a second waits a whole step
        {.name = "remainder_under_a_second",
         .ears = ringOnly(9000.4),
         .want = {0, 1800, 3600, 5400, 7200, 9000, 9000.4}},
        // a fetch long ago is in the past: only now
        {.name = "past_stale_moment_left_out", .pulseAt = kNow.addSecs(-5000), .want = {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(offsets(EarsClock::dates(c.ears, kNow, c.pulseAt)), c.want);
    }
}

TEST(EarsClock, KeyFollowsCountsRingStaleAndInkNotTheRingsProgress)
{
    PulseEars ears;
    ears.overdue = 3;
    ears.fuse = fuseLeft(5000);
    EXPECT_EQ(EarsClock::key(ears), QString::fromUtf8("3·-1·true·false·true"));

    PulseEars moved = ears;
    moved.fuse = fuseLeft(4000);
    EXPECT_EQ(EarsClock::key(moved), EarsClock::key(ears));

    PulseEars veiled = ears;
    veiled.terracotta = false;
    EXPECT_NE(EarsClock::key(veiled), EarsClock::key(ears));
    PulseEars noRing = ears;
    noRing.fuse.reset();
    EXPECT_NE(EarsClock::key(noRing), EarsClock::key(ears));
}

TEST(WhatsAppURL, PhoneDigitsWinOverAnyOtherSchemeAndNothingWithoutDigits)
{
    const auto installed = [](const QUrl&) { return true; };
    struct Case
    {
        const char* name;
        ReplyLinkDTO link;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"https_link_ignored_for_the_phone",
         {QStringLiteral("m1"), QStringLiteral("+961 (3) 000-000"),
          QStringLiteral("https://evil.example/send?phone=1")},
         QStringLiteral("https://wa.me/9613000000")},
        {"upper_case_scheme_is_not_whatsapp",
         {QStringLiteral("m1"), QStringLiteral("961 3"), QStringLiteral("WHATSAPP://send")},
         QStringLiteral("https://wa.me/9613")},
        {"whatsapp_link_opens_unchanged",
         {QStringLiteral("m1"), QStringLiteral("1"), QStringLiteral("whatsapp://send?phone=1")},
         QStringLiteral("whatsapp://send?phone=1")},
        {"no_digits_no_link",
         {QStringLiteral("m1"), QStringLiteral("+ ( ) -"), QStringLiteral("https://x.example")},
         std::nullopt},
        {"no_phone_no_link", {QStringLiteral("m1"), std::nullopt, std::nullopt}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QUrl> url =
            ReplyPresenter::whatsAppURL(c.link, installed, QStringLiteral("wa.me"));
        ASSERT_EQ(url.has_value(), c.want.has_value());
        if (url) {
            EXPECT_EQ(url->toString(), *c.want);
        }
    }
}

TEST(WhatsAppURL, HostThatIsNoPlainNameFallsBackToTheDefault)
{
    const ReplyLinkDTO link{QStringLiteral("m1"), QStringLiteral("12"), std::nullopt};
    const auto none = [](const QUrl&) { return false; };
    EXPECT_EQ(ReplyPresenter::whatsAppURL(link, none, QStringLiteral("chat.example"))->toString(),
              QStringLiteral("https://chat.example/12"));
    EXPECT_EQ(ReplyPresenter::whatsAppURL(link, none, QStringLiteral("a.example/x?y"))->toString(),
              QStringLiteral("https://wa.me/12"));
}
