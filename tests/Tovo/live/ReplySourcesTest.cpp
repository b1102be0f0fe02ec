#include "Tovo/live/ReplySources.h"

#include "TestPrint.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);

QString iso(qint64 secondsFromNow, bool ms = false)
{
    return kNow.addSecs(secondsFromNow).toString(ms ? Qt::ISODateWithMs : Qt::ISODate);
}

ReplyDTO reply(const QString& id, std::optional<QString> endsAt,
               std::optional<QString> client = QStringLiteral("Nadia Kerr"))
{
    ReplyDTO r;
    r.id = id;
    r.client = client;
    r.windowEndsAt = endsAt;
    return r;
}

TEST(ReplySources, OnlyOpenRepliesWithARunningWindowGiveAnItem)
{
    ReplyDTO done = reply(QStringLiteral("done"), iso(3600));
    done.done = true;
    ReplyDTO notDone = reply(QStringLiteral("open"), iso(3600));
    notDone.done = false;
    const QList<ReplyDTO> feed{
        done,
        notDone,
        reply(QStringLiteral("missing"), std::nullopt),
        reply(QStringLiteral("ended"), iso(-1)),
        reply(QStringLiteral("ends_now"), iso(0)),
        reply(QStringLiteral("unreadable"), QStringLiteral("tomorrow")),
        // an end without an offset says nothing of when it is
        reply(QStringLiteral("no_offset"), QStringLiteral("2026-10-08T10:00:00")),
        reply(QStringLiteral("fraction"), iso(5400, true)),
        reply(QStringLiteral("offset"), QStringLiteral("2026-10-08T12:00:00+02:00")),
    };
    QStringList ids;
    for (const StageItem& i : StageSources::replies(feed, false, kNow))
        ids << i.id;
    EXPECT_EQ(ids, (QStringList{"reply:open", "reply:fraction", "reply:offset"}));
}

TEST(ReplySources, AnItemCarriesItsFuseTintAndPill)
{
    struct Case
    {
        const char* name;
        qint64 left; // s
        NotePill::Tint tint;
        const char* line;
    };
    const Case cases[] = {
        {"7199_s_left_is_amber", 7199, NotePill::Tint::amber, "1 h 59 min left to reply free"},
        {"7200_s_left_is_plain", 7200, NotePill::Tint::plain, "2 h 0 min left to reply free"},
        {"a_minute_and_a_half", 90, NotePill::Tint::amber, "1 min left to reply free"},
        {"under_a_minute", 30, NotePill::Tint::amber, "1 min left to reply free"},
        {"59_min_59_s", 3599, NotePill::Tint::amber, "59 min left to reply free"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ReplyDTO r = reply(QStringLiteral("r1"), iso(c.left));
        const QList<StageItem> items = StageSources::replies({r}, false, kNow);
        ASSERT_EQ(items.size(), 1);
        const StageItem& i = items.first();
        EXPECT_EQ(i.tint, c.tint);
        EXPECT_EQ(i.line, QString::fromUtf8(c.line));
        EXPECT_EQ(i.cls, StageClass::business);
        EXPECT_EQ(i.title, "Nadia Kerr");
        EXPECT_EQ(i.symbol, "bubble.left.fill");
        EXPECT_EQ(i.deadline, kNow.addSecs(c.left));
        EXPECT_EQ(i.window, 86400);
        EXPECT_EQ(i.ripeAt, kNow.addSecs(c.left - 7200));
        EXPECT_EQ(i.handling, 600);
        EXPECT_EQ(i.pill, PillContent(r));
        EXPECT_EQ(i.action, NotePill::Action());
    }
}

TEST(ReplySources, TheBuyersNameIsMaskedWhileVeiled)
{
    struct Case
    {
        const char* name;
        std::optional<QString> client;
        bool veiled;
        const char* title;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("Nadia Kerr"), false, "Nadia Kerr"},
        {"veiled", QStringLiteral("Nadia Kerr"), true, "N.K."},
        {"no_name", std::nullopt, false, "—"},
        {"no_name_veiled", std::nullopt, true, "—"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<StageItem> items =
            StageSources::replies({reply(QStringLiteral("r"), iso(600), c.client)}, c.veiled, kNow);
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.first().title, QString::fromUtf8(c.title));
    }
}

} // namespace
