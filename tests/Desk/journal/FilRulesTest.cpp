#include "Desk/journal/FilRules.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);

// The row cases the self-test leaves to these tests.
TEST(FilRules, RowOfEachKind)
{
    ReplyDTO named;
    named.id = QStringLiteral("m1");
    named.text = QStringLiteral("Can we sign on Friday?");
    named.client = QStringLiteral("Ines Marlow");
    named.unitName = QStringLiteral("B-204");
    ReplyDTO unnamed = named;
    unnamed.unitName.reset();
    LeadDTO lead;
    lead.id = 42;
    lead.name = QStringLiteral("Ines Marlow");
    lead.project = QStringLiteral("Quai 9");
    const PowerPill power{QStringLiteral("Power cut"), QStringLiteral("on battery"),
                          QStringLiteral("bolt.slash.fill")};
    const SitePill site{.title = QStringLiteral("Floor 4 done"), .project = std::nullopt};

    struct Case
    {
        const char* name;
        PillContent content;
        std::optional<FilRow> want; // id and t are checked apart
    };
    const auto row = [](const char* kind, const char* title, const char* line, const char* symbol,
                        std::optional<QString> ref = std::nullopt) {
        return FilRow{{},
                      {},
                      QString::fromUtf8(kind),
                      QString::fromUtf8(title),
                      QString::fromUtf8(line),
                      QString::fromUtf8(symbol),
                      std::move(ref)};
    };
    const std::vector<Case> cases{
        {"reply with unit", named,
         row("reply", "Buyer reply", "B-204", "bubble.left.fill", QStringLiteral("m1"))},
        {"reply without unit", unnamed,
         row("reply", "Buyer reply", "", "bubble.left.fill", QStringLiteral("m1"))},
        {"lead", lead,
         row("lead", "New enquiry", "Quai 9", "envelope.badge.fill", QStringLiteral("42"))},
        {"power", power, row("power", "Power cut", "on battery", "bolt.slash.fill")},
        {"site without project", site, row("site", "Floor 4 done", "", "building.2.fill")},
        {"lens", LensPill{}, std::nullopt},
        {"away note",
         NotePill{.id = QStringLiteral("away"),
                  .title = QStringLiteral("Away 1 h 00"),
                  .keepText = true},
         std::nullopt},
        {"call note",
         NotePill{.id = QStringLiteral("away.call"),
                  .title = QStringLiteral("After the call"),
                  .keepText = true},
         std::nullopt},
        {"kept note",
         NotePill{.id = QStringLiteral("n"),
                  .title = QStringLiteral("Timer done"),
                  .line = QStringLiteral("Tea"),
                  .symbol = QStringLiteral("timer"),
                  .keepText = true},
         row("note", "Timer done", "Tea", "timer")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<FilRow> got = FilRules::row(c.content, kNow);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (!got)
            continue;
        EXPECT_EQ(got->t, kNow);
        EXPECT_EQ(got->id, got->id.toUpper());
        EXPECT_EQ(got->id.size(), 36);
        FilRow same = *got;
        same.id.clear();
        same.t = {};
        EXPECT_EQ(same, *c.want);
        // what the buyer wrote and who the buyer is never reach a row
        const QString all = got->title + got->line + got->symbol + got->ref.value_or(QString());
        EXPECT_FALSE(all.contains(QStringLiteral("Ines")));
        EXPECT_FALSE(all.contains(QStringLiteral("Friday")));
    }
    EXPECT_NE(FilRules::row(named, kNow)->id, FilRules::row(named, kNow)->id);
}

TEST(FilRules, SummaryDrainAndSpans)
{
    const QList<FilRow> tracks{{QStringLiteral("t"), kNow.addSecs(-60), QStringLiteral("track"),
                                QStringLiteral("Song"), QString(), QStringLiteral("music.note"),
                                std::nullopt}};
    const QDateTime from = kNow.addSecs(-3600);
    EXPECT_EQ(FilRules::summary(tracks, from, kNow, std::nullopt), std::nullopt);
    EXPECT_EQ(FilRules::summary(tracks, from, kNow, 3), QStringLiteral("lost 3 % asleep"));
    EXPECT_EQ(FilRules::summary(tracks, from, kNow, 0), std::nullopt);
    EXPECT_EQ(FilRules::summary(tracks, from, kNow, -2), std::nullopt);

    const std::vector<std::pair<double, const char*>> spans{
        {30, "1 min"}, {3570, "1 h 00"}, {7500, "2 h 05"}, {90, "2 min"}, {-30, "1 min"}};
    for (const auto& [seconds, want] : spans)
        EXPECT_EQ(FilRules::span(seconds), QString::fromUtf8(want)) << seconds;
}

TEST(FilRules, DetentTieGoesToTheFirst)
{
    const QDateTime t = kNow.addSecs(-43200);
    const FilRow a{QStringLiteral("a"), t, QStringLiteral("reply"), {}, {}, {}, std::nullopt};
    const FilRow b{QStringLiteral("b"), t, QStringLiteral("lead"), {}, {}, {}, std::nullopt};
    EXPECT_EQ(FilRules::detent({a, b}, 0.5, kNow, 0.01)->id, "a");
    EXPECT_EQ(FilRules::detent({b, a}, 0.5, kNow, 0.01)->id, "b");
    // a nearer row wins over an earlier one
    const FilRow c{QStringLiteral("c"), kNow.addSecs(-43000), QStringLiteral("x"), {}, {}, {},
                   std::nullopt};
    EXPECT_EQ(FilRules::detent({a, c}, 1 - 43000.0 / 86400, kNow, 0.01)->id, "c");
}

} // namespace
