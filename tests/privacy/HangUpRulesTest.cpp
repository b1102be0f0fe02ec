#include "privacy/HangUpRules.h"

#include <gtest/gtest.h>

using namespace HangUpRules;

namespace {

struct RankCase
{
    const char* name;
    QString label;
    bool confirmOnly = false;
    std::optional<int> want;
};

TEST(HangUpRules, RanksLabelsBeyondTheSelfTest)
{
    const RankCase cases[] = {
        {.name = "french_meeting_leave_is_a_hang_up_word",
         .label = QStringLiteral("Quitter la réunion"),
         .want = 11},
        {.name = "french_meeting_leave_is_a_confirmation",
         .label = QStringLiteral("Quitter la réunion"),
         .confirmOnly = true,
         .want = 3},
        {.name = "just_leave_is_no_hang_up_word",
         .label = QStringLiteral("Just leave the call"),
         .want = std::nullopt},
        {.name = "just_leave_is_a_confirmation",
         .label = QStringLiteral("Just leave the call"),
         .confirmOnly = true,
         .want = 1},
        {.name = "right_single_quote_reads_as_apostrophe",
         .label = QStringLiteral("Terminer l’appel"),
         .want = 8},
        {.name = "emoji_before_the_label_is_dropped",
         .label = QString::fromUtf8("\xF0\x9F\x93\x9E Hang up"),
         .want = 1},
        {.name = "end_meeting_never_though_end_ranks", .label = QStringLiteral("End meeting")},
        {.name = "arabic_for_everyone_never",
         .label = QStringLiteral("إنهاء للجميع"),
         .want = std::nullopt},
        {.name = "trailing_punctuation_and_double_spaces",
         .label = QStringLiteral("…Leave   call!"),
         .want = 2},
        {.name = "only_a_shortcut_is_empty", .label = QStringLiteral("(⌘W)")},
    };
    for (const RankCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rank(c.label, c.confirmOnly), c.want);
    }
}

TEST(HangUpRules, NormalizeCleansInOrder)
{
    EXPECT_EQ(normalize(QStringLiteral("  \u200EEnd  Call (⌘⇧E)  ")), QStringLiteral("end call"));
    EXPECT_EQ(normalize(QStringLiteral("Terminer l’appel.")), QStringLiteral("terminer l'appel"));
    EXPECT_EQ(normalize(QString()), QString());
}

TEST(HangUpRules, IdentifiersRankAfterEveryLabel)
{
    EXPECT_EQ(rank(Identifier{QStringLiteral("btn-hang-up-2")}), identifierRank);
    EXPECT_EQ(rank(Identifier{QStringLiteral("endCallForEveryone")}), std::nullopt);
    EXPECT_EQ(rank(Identifier{QStringLiteral("1234_-")}), std::nullopt);
    EXPECT_GT(identifierRank, int(words().size()) - 1);
}

TEST(HangUpRules, PillForEachOutcome)
{
    struct Case
    {
        const char* name;
        Outcome outcome;
        bool front;
        std::optional<PillWords> want;
    };
    const QString app = QStringLiteral("Teams");
    const Case cases[] = {
        {"pressed_shows_nothing", Outcome::pressed, false, std::nullopt},
        {"pressed_in_front_shows_nothing", Outcome::pressed, true, std::nullopt},
        {"asks", Outcome::asks, false,
         PillWords{QStringLiteral("Teams is asking how to leave"),
                   QStringLiteral("Answer there — Ombry never ends a meeting for everyone")}},
        {"asks_in_front_same_words", Outcome::asks, true,
         PillWords{QStringLiteral("Teams is asking how to leave"),
                   QStringLiteral("Answer there — Ombry never ends a meeting for everyone")}},
        {"no_meeting", Outcome::noMeeting, false,
         PillWords{QStringLiteral("No meeting open in Teams"),
                   QStringLiteral("It's only holding the microphone — nothing to hang up")}},
        {"not_found_behind", Outcome::notFound, false,
         PillWords{QStringLiteral("No hang-up button found in Teams"),
                   QStringLiteral("Open Teams to end the call")}},
        {"not_found_in_front", Outcome::notFound, true,
         PillWords{QStringLiteral("No hang-up button found in Teams"),
                   QStringLiteral("It's in front — end the call there")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = pill(c.outcome, app, c.front);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(got->title, c.want->title);
            EXPECT_EQ(got->line, c.want->line);
        }
    }
}

TEST(HangUpRules, AppBundleOfHelpers)
{
    const std::pair<const char*, const char*> cases[] = {
        {"com.apple.avconferenced", "com.apple.FaceTime"},
        {"com.apple.WebKit.GPU", "com.apple.Safari"},
        {"com.google.Chrome.helper.Renderer", "com.google.Chrome"},
        {"com.brave.Browser.Helper", "com.brave.Browser"},
        {"us.zoom.CptHost", "us.zoom.xos"},
        {"com.apple.avconferenced.extra", "com.apple.avconferenced.extra"},
        {"org.mozilla.firefox", "org.mozilla.firefox"},
    };
    for (const auto& [mic, app] : cases) {
        SCOPED_TRACE(mic);
        EXPECT_EQ(appBundle(QString::fromUtf8(mic)), QString::fromUtf8(app));
    }
}

TEST(HangUpRules, WindowsOrder)
{
    EXPECT_EQ(callWindowFirst({QStringLiteral("Chat"), QStringLiteral("Réunion Teams"),
                               QStringLiteral("Notes"), QStringLiteral("FaceTime")}),
              (std::vector<int>{1, 3, 0, 2}));
    EXPECT_TRUE(callWindowFirst({}).empty());
    EXPECT_EQ(meetingWindows({QStringLiteral("ZOOM WEBINAIRE"), QStringLiteral("Meeting notes")}),
              std::vector<int>{0});
}

} // namespace
