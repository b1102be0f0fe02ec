#include "pills/PillContent.h"

#include "PillRig.h"
#include "pills/StageCore.h"

#include <gtest/gtest.h>

using Kind = NotePill::Action::Kind;

TEST(PillContent, ActionableUnlessPowerOrNoteWithoutAction)
{
    struct Case
    {
        const char* name;
        PillContent content;
        bool actionable;
    };
    const Case cases[] = {
        {"power_cut", PowerPill{"Power cut", "since 09:00", "bolt.slash.fill"}, false},
        {"power_back", PowerPill{"Power back", "", "bolt.fill"}, false},
        {"note_none", note("n", 1), false},
        {"note_copy_empty", note("n", 1, NotePill::Action::copy(QString())), true},
        {"note_open_fil", note("n", 1, NotePill::Action::of(Kind::openFil)), true},
        {"reply", reply("r1"), true},
        {"meeting", meeting(DeskClock::Phase::upcoming), true},
        {"lens", LensPill{}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Pills::isActionable(c.content), c.actionable);
    }
}

TEST(PillContent, EqualityIsByCaseAndEveryField)
{
    EXPECT_EQ(PillContent(LensPill{}), PillContent(LensPill{}));

    NotePill a = note("tip.call", 1);
    NotePill b = a;
    b.rank = 2;
    EXPECT_NE(PillContent(a), PillContent(b));
    b = a;
    b.keepText = !a.keepText;
    EXPECT_NE(PillContent(a), PillContent(b));

    // a note and a power pill with the same words are different kinds
    EXPECT_NE(PillContent(PowerPill{"t", "l", "s"}),
              PillContent(NotePill{.title = "t", .line = "l", .symbol = "s"}));
}

TEST(PillContent, ActionPayloadTakesPartInEquality)
{
    EXPECT_EQ(NotePill::Action::copy("a"), NotePill::Action::copy("a"));
    EXPECT_NE(NotePill::Action::copy("a"), NotePill::Action::copy("b"));
    EXPECT_NE(NotePill::Action::copy("a"), NotePill::Action::reveal("a"));
    EXPECT_NE(NotePill::Action::front(12), NotePill::Action::front(13));
    EXPECT_EQ(NotePill::Action::of(Kind::wifi), NotePill::Action::of(Kind::wifi));
}

TEST(PillContent, StartingMeetingOutranksTheSameMeetingUpcoming)
{
    const PillContent starting = meeting(DeskClock::Phase::starting);
    const PillContent upcoming = meeting(DeskClock::Phase::upcoming);
    EXPECT_NE(starting, upcoming);
    EXPECT_EQ(StageCore::rank(starting), 3);
    EXPECT_EQ(StageCore::rank(upcoming), 1);
    EXPECT_EQ(StageCore::rank(meeting(DeskClock::Phase::now)), 1);
}

TEST(PillContent, KindRanksBeyondTheStageChecks)
{
    EXPECT_EQ(StageCore::rank(reply("r")), 2);
    EXPECT_EQ(StageCore::rank(LeadDTO{.id = 7}), 2);
    EXPECT_EQ(StageCore::rank(SitePill{.title = "Floor 4 done"}), 1);
    EXPECT_EQ(StageCore::rank(LanePill{.symbol = "hand.raised.fill"}), 2);
    EXPECT_EQ(StageCore::rank(LanePill{.symbol = "checkmark.circle"}), 1);
}
