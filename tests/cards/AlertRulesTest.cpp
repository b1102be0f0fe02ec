#include "cards/AlertRules.h"

#include "TestPrint.h"
#include "pills/PillRig.h"
#include "pills/TovoPillView.h"
#include "ui/Font.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);

} // namespace

TEST(AlertFace, NoteShowsItsOwnWordsAndAction)
{
    NotePill n = note("clip", 1, NotePill::Action::copy(QStringLiteral("+33 6 12")));
    n.line = QStringLiteral("Nadia Kerr · tap to copy");
    n.tint = NotePill::Tint::amber;
    for (bool veiled : {false, true}) {
        SCOPED_TRACE(veiled);
        const AlertFace face = AlertRules::face(n, veiled, kNow);
        EXPECT_EQ(face.symbol, QStringLiteral("bell"));
        EXPECT_EQ(face.title, QStringLiteral("clip"));
        // notes are drawn as their producers wrote them, veil or not
        EXPECT_EQ(face.line, n.line);
        ASSERT_TRUE(face.action.has_value());
        EXPECT_EQ(*face.action, NotePill::Action::copy(QStringLiteral("+33 6 12")));
        EXPECT_TRUE(face.tappable);
        EXPECT_TRUE(face.primary);
    }
}

TEST(AlertFace, NoteWithoutActionIsNotTappable)
{
    const AlertFace face = AlertRules::face(note("tip.call", 4), false, kNow);
    EXPECT_FALSE(face.action.has_value());
    EXPECT_FALSE(face.tappable);
    EXPECT_FALSE(face.primary);
    EXPECT_TRUE(face.line.isEmpty());
}

TEST(AlertFace, PowerPillShowsItsWordsAndNeverTakesTaps)
{
    const PowerPill cut{QStringLiteral("Power cut"), QStringLiteral("since 09:00 · on battery"),
                        QStringLiteral("bolt.slash.fill")};
    const AlertFace face = AlertRules::face(cut, true, kNow);
    EXPECT_EQ(face.symbol, QStringLiteral("bolt.slash.fill"));
    EXPECT_EQ(face.title, QStringLiteral("Power cut"));
    EXPECT_EQ(face.line, QStringLiteral("since 09:00 · on battery"));
    EXPECT_FALSE(face.action.has_value());
    EXPECT_FALSE(face.tappable);
}

TEST(AlertFace, VeiledMeetingHidesItsTitle)
{
    EXPECT_EQ(AlertRules::face(meeting(DeskClock::Phase::starting), true, kNow).title,
              QStringLiteral("Meeting"));
    EXPECT_EQ(AlertRules::face(meeting(DeskClock::Phase::starting), false, kNow).title,
              QStringLiteral("Site visit"));
    EXPECT_FALSE(AlertRules::face(reply("r"), true, kNow).title.contains(QStringLiteral("Nadia")));
}

TEST(AlertFace, WidthIsTheWiderOfTitleAndLine)
{
    const double title = QFontMetricsF(Font::ui(13, Font::Weight::medium))
                             .horizontalAdvance(QStringLiteral("Power cut"));
    const double longLine =
        QFontMetricsF(Font::ui(11, Font::Weight::medium))
            .horizontalAdvance(QStringLiteral("since 09:00 · on battery, all day long"));
    AlertFace face{.title = QStringLiteral("Power cut")};
    EXPECT_DOUBLE_EQ(AlertRules::textWidth(face), title);
    face.line = QStringLiteral("since 09:00 · on battery, all day long");
    EXPECT_DOUBLE_EQ(AlertRules::textWidth(face), std::max(title, longLine));
    EXPECT_GT(AlertRules::textWidth(face), 0);
    EXPECT_EQ(AlertRules::textWidth(AlertFace{}), 0);
}

TEST(AlertFace, VeiledReplyAndLeadMaskTheirNames)
{
    const AlertFace open = AlertRules::face(reply("r"), false, kNow);
    EXPECT_EQ(open.title, QStringLiteral("Nadia Kerr"));
    EXPECT_EQ(open.line, QStringLiteral("Is unit 4 still free?"));
    const AlertFace veiled = AlertRules::face(reply("r"), true, kNow);
    EXPECT_EQ(veiled.title, QStringLiteral("N.K."));
    EXPECT_TRUE(veiled.line.isEmpty());

    EXPECT_EQ(AlertRules::face(LeadDTO{.id = 1, .name = QString()}, true, kNow).title,
              QStringLiteral("New enquiry · S."));
    EXPECT_EQ(AlertRules::face(LeadDTO{.id = 1, .name = "Ana Roy"}, true, kNow).title,
              QStringLiteral("New enquiry · A.R."));
}

TEST(FirstWords, ShortensAndNamesEmptyMessages)
{
    struct Case
    {
        const char* name;
        std::optional<QString> text;
        std::optional<QString> type;
        QString want;
    };
    const Case cases[] = {
        {"blanks_folded", QStringLiteral("  hello \n\n world\t"), QStringLiteral("text"),
         "hello world"},
        {"nine_words_kept", "a b c d e f g h i", std::nullopt, "a b c d e f g h i"},
        {"ten_words_cut", "a b c d e f g h i j", std::nullopt,
         QStringLiteral("a b c d e f g h i…")},
        {"nil_no_type", std::nullopt, std::nullopt, "(message)"},
        {"blank_text_type", QStringLiteral(" \n "), QStringLiteral("text"), "(empty message)"},
        {"nil_other_type", std::nullopt, QStringLiteral("image"), "(image)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TovoPillView::firstWords(c.text, c.type), c.want);
    }
}

TEST(AlertFace, LeadLineJoinsProjectAgeAndWhatsApp)
{
    const LeadDTO lead{.id = 7,
                       .name = QStringLiteral("Nadia Kerr"),
                       .project = QStringLiteral("Cedar Court"),
                       .receivedAt = kNow.addSecs(-300).toString(Qt::ISODate),
                       .hasPhone = true};
    const AlertFace face = AlertRules::face(lead, false, kNow);
    EXPECT_EQ(face.title, QStringLiteral("New enquiry · Nadia Kerr"));
    EXPECT_EQ(face.line, QStringLiteral("Cedar Court · 5 min ago · tap for WhatsApp"));
    EXPECT_EQ(face.symbol, QStringLiteral("envelope.badge.fill"));
    EXPECT_TRUE(face.tappable);
    // no project, no time, no phone: the age alone, which is never empty
    EXPECT_EQ(AlertRules::face(LeadDTO{.id = 8}, false, kNow).line, QStringLiteral("—"));
}

TEST(AlertFace, SiteLineNamesTheProjectAndVeilsTheSum)
{
    const SitePill pill{.title = QStringLiteral("Floor 4 done"),
                        .project = QStringLiteral("KVT"),
                        .unlock = UnlockDTO{6, ServerMoney::dollars(214000)}};
    const AlertFace face = AlertRules::face(pill, false, kNow);
    EXPECT_EQ(face.title, QStringLiteral("Floor 4 done"));
    EXPECT_EQ(face.line, QStringLiteral("KVT · 6 payment calls ready ($214,000)"));
    EXPECT_EQ(face.symbol, QStringLiteral("building.2.fill"));
    EXPECT_TRUE(face.tappable);
    EXPECT_EQ(AlertRules::face(pill, true, kNow).line,
              QStringLiteral("KVT · 6 payment calls ready ($•••)"));
}
