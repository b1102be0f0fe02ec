#include "cards/AllRules.h"

#include "TestPrint.h"
#include "cards/ToolsCard.h"
#include "cards/views/AllCard.h"
#include "pills/ToolActions.h"

#include <gtest/gtest.h>

namespace {

using AllRules::Moment;

QStringList names(const std::vector<ToolsCard::Tool>& tools)
{
    QStringList out;
    for (const ToolsCard::Tool& t : tools)
        out << t.id;
    return out;
}

QStringList itemsOf(const std::vector<AllRules::Group>& groups, Moment m)
{
    for (const AllRules::Group& g : groups)
        if (g.moment == m)
            return g.items;
    return {};
}

std::vector<Moment> momentsOf(const std::vector<AllRules::Group>& groups)
{
    std::vector<Moment> out;
    for (const AllRules::Group& g : groups)
        out.push_back(g.moment);
    return out;
}

const QStringList kDay{"Timer", "Calendar", "Photo → event", "Notes", "Last 24 h"};
const QStringList kCall{"Mirror", "Prompter", "On hold"};
const QStringList kAround{"Nearby", "Wi-Fi QR", "AirPods"};
const QStringList kTovoTools{"Ask TOVO", "Capture",      "Read a slip",
                             "Units",    "Construction", "Connection"};

struct GroupsCase
{
    const char* name;
    AllRules::Options in;
    std::vector<Moment> moments;
    QStringList call;
    QStringList screen;
    QStringList tovo;
};

void PrintTo(const GroupsCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const GroupsCase kGroups[] = {
    {.name = "quiet_day_no_tovo_no_claude", .in = {},
     .moments = {Moment::day, Moment::call, Moment::screen, Moment::around},
     .call = kCall, .screen = {"Windows", "Numbers", "Done?", "Veil"}},
    {.name = "call_live_puts_this_call_first", .in = {.callLive = true},
     .moments = {Moment::day, Moment::call, Moment::screen, Moment::around},
     .call = QStringList{"This call"} + kCall, .screen = {"Windows", "Numbers", "Done?", "Veil"}},
    {.name = "claude_only_with_claude_code", .in = {.claudeCode = true},
     .moments = {Moment::day, Moment::call, Moment::screen, Moment::around},
     .call = kCall, .screen = {"Windows", "Numbers", "Done?", "Claude", "Veil"}},
    {.name = "tovo_on_without_its_row", .in = {.tovoOn = true},
     .moments = {Moment::day, Moment::call, Moment::screen, Moment::around, Moment::tovo},
     .call = kCall, .screen = {"Windows", "Numbers", "Done?", "Veil"}, .tovo = kTovoTools},
    {.name = "tovo_row_leads_the_tovo_group", .in = {.tovoOn = true, .tovoRow = true},
     .moments = {Moment::day, Moment::call, Moment::screen, Moment::around, Moment::tovo},
     .call = kCall, .screen = {"Windows", "Numbers", "Done?", "Veil"},
     .tovo = QStringList{"TOVO figures"} + kTovoTools},
    {.name = "tovo_row_without_tovo_is_nothing", .in = {.tovoOn = false, .tovoRow = true},
     .moments = {Moment::day, Moment::call, Moment::screen, Moment::around},
     .call = kCall, .screen = {"Windows", "Numbers", "Done?", "Veil"}},
};
// clang-format on

class Groups : public testing::TestWithParam<GroupsCase>
{
};

TEST_P(Groups, ListTheMomentsInOrderWithTheirItems)
{
    const GroupsCase& c = GetParam();
    const std::vector<AllRules::Group> g = AllRules::groups(c.in);
    EXPECT_EQ(momentsOf(g), c.moments);
    EXPECT_EQ(itemsOf(g, Moment::day), kDay);
    EXPECT_EQ(itemsOf(g, Moment::call), c.call);
    EXPECT_EQ(itemsOf(g, Moment::screen), c.screen);
    EXPECT_EQ(itemsOf(g, Moment::around), kAround);
    EXPECT_EQ(itemsOf(g, Moment::tovo), c.tovo);
    for (const AllRules::Group& group : g)
        EXPECT_LE(group.items.size(), 7) << AllRules::title(group.moment).toStdString();
}

INSTANTIATE_TEST_SUITE_P(AllRules, Groups, testing::ValuesIn(kGroups),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(AllRules, EveryToolButSettingsAndTheShelfsIsATileOnceWithEverythingOn)
{
    const auto g =
        AllRules::groups({.callLive = true, .tovoOn = true, .tovoRow = true, .claudeCode = true});
    QStringList items;
    for (const AllRules::Group& group : g)
        items += group.items;
    QStringList want;
    for (const ToolsCard::Tool& t : ToolsCard::all())
        if (t.id != QLatin1String("Settings") && !AllRules::inShelf().contains(t.id))
            want << t.id;
    want << "Timer"
         << "This call"
         << "Veil"
         << "AirPods"
         << "TOVO figures";
    QStringList sortedItems = items;
    sortedItems.sort();
    want.sort();
    EXPECT_EQ(sortedItems, want);
    EXPECT_EQ(items.removeDuplicates(), 0);
}

TEST(AllRules, ShownNowDropsTheMirrorOnlyDuringACall)
{
    const QStringList call{"This call", "Mirror", "Prompter", "On hold"};
    EXPECT_EQ(AllRules::shownNow(call, true), (QStringList{"This call", "Prompter", "On hold"}));
    EXPECT_EQ(AllRules::shownNow(call, false), call);
    EXPECT_EQ(AllRules::shownNow({}, true), QStringList());
}

TEST(AllRules, OnlyThreeItemsOpenACard)
{
    EXPECT_EQ(AllRules::card("Timer"), QStringLiteral("timer"));
    EXPECT_EQ(AllRules::card("This call"), QStringLiteral("call"));
    EXPECT_EQ(AllRules::card("TOVO figures"), QStringLiteral("tovo"));
    for (const ToolsCard::Tool& t : ToolsCard::all())
        EXPECT_FALSE(AllRules::card(t.id)) << t.id.toStdString();
}

const QStringList kTovoOff{"Calendar", "Photo → event", "Notes",   "Clipboard", "Last 24 h",
                           "Mirror",   "Wi-Fi QR",      "Windows", "Prompter",  "On hold",
                           "Done?",    "Numbers",       "Nearby",  "Settings"};

TEST(ToolsCard, ShownKeepsTheListsOrder)
{
    QStringList withClaude = kTovoOff;
    withClaude.insert(withClaude.indexOf("Last 24 h"), "Claude");
    struct Case
    {
        bool tovoOn;
        bool claudeCode;
        QStringList want;
    };
    const Case cases[] = {
        {false, false, kTovoOff},
        {false, true, withClaude},
        {true, true, names(ToolsCard::all())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tovo " << c.tovoOn << " claude " << c.claudeCode);
        EXPECT_EQ(names(ToolsCard::shown(c.tovoOn, c.claudeCode)), c.want);
    }
    EXPECT_EQ(ToolsCard::all().size(), 21u);
    EXPECT_EQ(names(ToolsCard::all()).mid(0, 2), (QStringList{"Ask TOVO", "Capture"}));
}

TEST(ToolsCard, AnActionRunsItsHookAndAnEmptyHookDoesNothing)
{
    int ran = 0;
    ToolActions::set("Notes", [&] { ++ran; });
    ToolsCard::tool("Notes")->action();
    ToolsCard::tool("Calendar")->action(); // no hook: nothing
    EXPECT_EQ(ran, 1);
    ToolActions::set("Notes", {});
    ToolsCard::tool("Notes")->action();
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(ToolsCard::tool("Nope"), nullptr);
}

// A tile tap: the tool's action, then the deck's card, then stepping aside.
class AllCardTap : public testing::Test
{
protected:
    void SetUp() override
    {
        AllCard::hooks() = {.choose = [this](const QString& raw) { steps << "choose " + raw; },
                            .stepAside = [this] { steps << QStringLiteral("aside"); },
                            .own = [this](const QString& item) { steps << "own " + item; },
                            .mirrorRunning = [this] { return mirrorOn; }};
        for (const char* id : {"Mirror", "Prompter", "Calendar"})
            ToolActions::set(id, [this, id] { steps << QString::fromLatin1(id); });
    }
    void TearDown() override
    {
        AllCard::hooks() = {};
        for (const char* id : {"Mirror", "Prompter", "Calendar"})
            ToolActions::set(id, {});
    }
    QStringList steps;
    bool mirrorOn = false;
};

TEST_F(AllCardTap, RunsTheActionThenTheCardThenStepsAside)
{
    AllCard card({}, {464, 100});
    struct Case
    {
        const char* item;
        bool mirrorOn;
        QStringList want;
    };
    const Case cases[] = {
        {"Prompter", false, {"Prompter", "aside"}},
        {"Calendar", false, {"Calendar"}},
        {"Timer", false, {"own Timer", "choose timer"}},
        {"This call", false, {"own This call", "choose call"}},
        {"Mirror", false, {"Mirror", "aside"}},
        // stopping a running mirror leaves the notch where it is
        {"Mirror", true, {"Mirror"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        steps.clear();
        mirrorOn = c.mirrorOn;
        card.tap(QString::fromUtf8(c.item));
        EXPECT_EQ(steps, c.want);
    }
}

TEST(AllCardView, ACallOpensOnItsMomentWithoutTheMirror)
{
    bool call = true;
    AllCard card({.callLive = [&] { return call; }}, {464, 100});
    EXPECT_EQ(card.moment(), Moment::call);
    QStringList tiles;
    for (const auto& [item, r] : card.layout().tiles)
        tiles << item;
    EXPECT_EQ(tiles, (QStringList{"This call", "Prompter", "On hold"}));
    call = false;
    card.refresh();
    ASSERT_EQ(card.layout().moments.size(), 4u);
    // the moments and the two buttons share one line inside the card
    EXPECT_LE(card.layout().moments.back().second.right(), card.layout().settings.left());
    EXPECT_LE(card.layout().discover.right(), 464);
}

} // namespace
