#include "Desk/Tips.h"

#include "base/Defaults.h"
#include "fakes/FakeWorkQueue.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <map>

namespace {

struct TipsRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakeWorkQueue queue;
    std::vector<NotePill> pills;
    bool headphones = true;
    bool simple = false;
    bool classifier = true;

    TipsRig()
    {
        Tips::services() = {
            .settings = settings.get(),
            .headphonesOn = [this] { return headphones; },
            .simpleMode = [this] { return simple; },
            .offer =
                [this](const NotePill& p, double s) {
                    pills.push_back(p);
                    EXPECT_EQ(s, Tips::seconds);
                },
            .queue = &queue,
        };
        Tips::classifierAvailable() = [this] { return classifier; };
    }
    ~TipsRig()
    {
        Tips::services() = {};
        Tips::classifierAvailable() = {};
    }
    bool shown(const char* key) const { return settings->contains(QLatin1String(key)); }
};

TEST(Tips, DecisionTable)
{
    struct Row
    {
        const char* name;
        std::map<QString, QVariant> settings;
        bool simple = false;
        bool headphones = true;
        bool classifier = true;
        bool callsTip = false; // at a call's start
        bool earsTip = false;  // at a route change
    };
    const Row rows[] = {
        {"fresh", {}, false, true, true, true, true},
        {"tips off", {{"tips.on", false}}, false, true, true, false, false},
        {"tips.on not a bool counts as on", {{"tips.on", "no"}}, false, true, true, true, true},
        {"simple mode", {}, true, true, true, false, false},
        {"shown before", {{"tips.shown.calls", true}, {"tips.shown.ears", true}}},
        {"meter on", {{"calls.meter", true}}, false, true, true, false, true},
        {"names on", {{"calls.name", true}}, false, true, true, false, true},
        {"notes on", {{"calls.todos", true}}, false, true, true, false, true},
        {"a subtitles language", {{"calls.subtitles", "fr"}}, false, true, true, false, true},
        {"subtitles off", {{"calls.subtitles", ""}}, false, true, true, true, true},
        {"house ears on", {{"ears.on", true}}, false, true, true, true, false},
        {"no headphones", {}, false, false, true, true, false},
        {"no classifier to listen with", {}, false, true, false, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TipsRig rig;
        for (const auto& [key, value] : row.settings)
            rig.settings->set(key, value);
        rig.simple = row.simple;
        rig.headphones = row.headphones;
        rig.classifier = row.classifier;
        Tips::callStarted();
        Tips::checkHeadphones();
        QStringList ids;
        for (const NotePill& p : rig.pills)
            ids << p.id;
        QStringList want;
        if (row.callsTip)
            want << QStringLiteral("tip.calls");
        if (row.earsTip)
            want << QStringLiteral("tip.ears");
        EXPECT_EQ(ids, want);
        // a tip not given writes no shown key
        if (!row.settings.count(QStringLiteral("tips.shown.calls"))) {
            EXPECT_EQ(rig.shown("tips.shown.calls"), row.callsTip);
        }
        if (!row.settings.count(QStringLiteral("tips.shown.ears"))) {
            EXPECT_EQ(rig.shown("tips.shown.ears"), row.earsTip);
        }
        // each comes once
        Tips::callStarted();
        Tips::checkHeadphones();
        EXPECT_EQ(rig.pills.size(), std::size_t(want.size()));
    }
}

TEST(Tips, TheTipsThemselves)
{
    TipsRig rig;
    Tips::callStarted();
    Tips::checkHeadphones();
    ASSERT_EQ(rig.pills.size(), 2u);
    EXPECT_EQ(rig.pills[0], Tips::callsTip());
    EXPECT_EQ(rig.pills[0].title, QStringLiteral("On a call? Ombry can help"));
    EXPECT_EQ(rig.pills[0].action, NotePill::Action::settingsPage(QStringLiteral("calls")));
    EXPECT_EQ(rig.pills[1].title,
              QStringLiteral("Headphones on — want me to listen for the door?"));
    EXPECT_EQ(rig.pills[1].action, NotePill::Action::settingsPage(QStringLiteral("headphones")));
    EXPECT_TRUE(rig.pills[1].keepText);
}

TEST(Tips, TheStartLooksForHeadphonesTwentySecondsLater)
{
    {
        TipsRig rig;
        Tips::start();
        rig.queue.advance(Tips::firstCheckAfter - 0.1);
        EXPECT_TRUE(rig.pills.empty());
        rig.queue.advance(0.1);
        ASSERT_EQ(rig.pills.size(), 1u);
        EXPECT_EQ(rig.pills[0].id, QStringLiteral("tip.ears"));
    }
    {
        // headphones off at the check: nothing, and the next route change tries again
        TipsRig rig;
        rig.headphones = false;
        Tips::start();
        rig.queue.advance(Tips::firstCheckAfter);
        EXPECT_TRUE(rig.pills.empty());
        EXPECT_FALSE(rig.shown("tips.shown.ears"));
        rig.headphones = true;
        Tips::checkHeadphones();
        EXPECT_EQ(rig.pills.size(), 1u);
    }
    {
        // the house ears on at launch: no check at all, even once they are off
        TipsRig rig;
        rig.settings->set(QStringLiteral("ears.on"), true);
        Tips::start();
        rig.settings->set(QStringLiteral("ears.on"), false);
        rig.queue.advance(Tips::firstCheckAfter * 2);
        EXPECT_TRUE(rig.pills.empty());
    }
}

} // namespace
