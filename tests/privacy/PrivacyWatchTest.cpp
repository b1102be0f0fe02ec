#include "privacy/PrivacyWatch.h"

#include "privacy/PrivacyRules.h"

#include <gtest/gtest.h>

namespace {

// The watch on fakes: the sensors' users, the mute, the mirror and the call bar.
struct PrivacyWatchRig
{
    QList<MicUser> users;
    QList<InputInfo> inputs;
    bool camera = false;
    bool held = false;
    bool muted = false;
    bool callsOn = true;
    bool mirror = false;
    std::optional<QString> front;
    std::optional<QString> holder;
    std::vector<std::pair<NotePill, double>> pills;
    QStringList withdrawn;
    std::vector<QList<MicUser>> callBar;
    QStringList mirrorStops;
    int veil = 0;
    int refreshes = 0;
    PrivacyWatch watch{{
        .micUsers = [this] { return users; },
        .inputsInUse = [this] { return inputs; },
        .cameraOn = [this] { return camera; },
        .muteHeld = [this] { return held; },
        .muted = [this] { return muted; },
        .muteChanged = [] {},
        .callsOn = [this] { return callsOn; },
        .callBar = [this](const QList<MicUser>& u) { callBar.push_back(u); },
        .offer = [this](const NotePill& p, double s) { pills.emplace_back(p, s); },
        .withdraw = [this](const QString& id) { withdrawn << id; },
        .mirrorRunning = [this] { return mirror; },
        .mirrorStop =
            [this](const QString& reason) {
                mirrorStops.append(reason);
                mirror = false;
            },
        .frontmost = [this] { return front; },
        .cameraHolder = [this] { return holder; },
        .veilSoon = [this] { ++veil; },
        .stageRefresh = [this] { ++refreshes; },
    }};

    void use(std::initializer_list<const char*> names)
    {
        users.clear();
        for (const char* n : names)
            users.append({.pid = 1, .bundleID = {}, .name = QString::fromLatin1(n)});
    }
};

TEST(PrivacyWatch, MicPillForEachFreshAppUnlessMuted)
{
    PrivacyWatchRig rig;
    rig.inputs = {{.id = 1, .name = "USB Headset"}};
    rig.use({"Zoom"});
    rig.watch.changed();
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills[0].first.id, "mic.on");
    EXPECT_EQ(rig.pills[0].first.title, "Mic on · Zoom · USB Headset");
    EXPECT_EQ(rig.pills[0].first.line, "tap to mute");
    EXPECT_EQ(rig.pills[0].second, 8);
    rig.watch.changed(); // the same capture: no new pill
    EXPECT_EQ(rig.pills.size(), 1u);
    rig.use({"Zoom", "Chrome"});
    rig.watch.changed();
    ASSERT_EQ(rig.pills.size(), 2u);
    EXPECT_EQ(rig.pills[1].first.title, "Mic on · Zoom + Chrome · USB Headset");
    EXPECT_EQ(rig.veil, 3);
    EXPECT_EQ(rig.refreshes, 3);

    // the capture ends: the pill that says the mic is on goes, once
    rig.use({});
    rig.watch.changed();
    rig.watch.changed();
    EXPECT_EQ(rig.withdrawn, QStringList{QStringLiteral("mic.on")});

    PrivacyWatchRig mutedRig;
    mutedRig.held = true;
    mutedRig.use({"Zoom"});
    mutedRig.watch.changed();
    EXPECT_TRUE(mutedRig.pills.empty());
}

TEST(PrivacyWatch, LowQualityLineOnlyForMeasuredNarrowBluetooth)
{
    struct Case
    {
        double rate;
        QString line;
        NotePill::Tint tint;
    };
    const Case cases[] = {
        {16000, "low quality (16 kHz) · tap to mute", NotePill::Tint::amber},
        {48000, "tap to mute", NotePill::Tint::plain},
        {0, "tap to mute", NotePill::Tint::plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        PrivacyWatchRig rig;
        rig.inputs = {
            {.id = 1, .name = "Buds", .transport = PrivacyRules::bluetooth, .rate = c.rate}};
        const NotePill pill = rig.watch.wingPill({"Zoom"});
        EXPECT_EQ(pill.line, c.line);
        EXPECT_EQ(pill.tint, c.tint);
    }
}

TEST(PrivacyWatch, CameraPillNamesMicAppThenFrontAppThenNeither)
{
    PrivacyWatchRig rig;
    rig.use({"Zoom"});
    rig.front = "Files";
    rig.watch.changed();
    rig.pills.clear();
    rig.camera = true;
    rig.watch.changed();
    ASSERT_EQ(rig.pills.size(), 1u);
    EXPECT_EQ(rig.pills[0].first.title, "Camera on · likely Zoom");
    EXPECT_EQ(rig.pills[0].first.line, "A guess — the system doesn't say which app");
    EXPECT_EQ(rig.pills[0].second, 6);
    rig.watch.changed(); // still on: no second pill
    EXPECT_EQ(rig.pills.size(), 1u);

    PrivacyWatchRig front;
    front.front = "Files";
    front.holder = "cheese";
    front.camera = true;
    front.watch.changed();
    ASSERT_EQ(front.pills.size(), 1u);
    EXPECT_EQ(front.pills[0].first.title, "Camera on · likely Files");
    EXPECT_EQ(front.pills[0].first.line, "Held by cheese");

    PrivacyWatchRig none;
    none.camera = true;
    none.watch.changed();
    ASSERT_EQ(none.pills.size(), 1u);
    EXPECT_EQ(none.pills[0].first.title, "Camera on");
}

TEST(PrivacyWatch, MirrorKeepsCameraQuietAndACallStopsIt)
{
    PrivacyWatchRig rig;
    rig.mirror = true;
    rig.camera = true;
    rig.watch.changed();
    EXPECT_TRUE(rig.pills.empty());
    const QList<StageItem> items = rig.watch.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].title, "Camera on · Ombry mirror");
    EXPECT_EQ(items[0].line, "click the mirror to turn it off");

    rig.use({"Zoom"});
    rig.watch.changed();
    EXPECT_EQ(rig.mirrorStops, QStringList{"a call started"});
}

TEST(PrivacyWatch, CallsOffHandsTheCallBarNobody)
{
    PrivacyWatchRig rig;
    rig.use({"Zoom"});
    rig.watch.changed();
    rig.callsOn = false;
    rig.watch.changed();
    ASSERT_EQ(rig.callBar.size(), 2u);
    EXPECT_EQ(rig.callBar[0].size(), 1);
    EXPECT_TRUE(rig.callBar[1].isEmpty());
}

TEST(PrivacyWatch, StageItems)
{
    PrivacyWatchRig muted;
    muted.muted = true;
    muted.use({"Zoom"});
    muted.camera = true;
    QList<StageItem> items = muted.watch.items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].id, "mic.mute");
    EXPECT_EQ(items[0].cls, StageClass::critical);
    EXPECT_EQ(items[1].id, "cam");
    EXPECT_EQ(items[1].title, "Camera on · likely Zoom");

    PrivacyWatchRig live;
    live.use({"Zoom"});
    items = live.watch.items();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].id, "mic");
    EXPECT_EQ(items[0].cls, StageClass::personal);
    EXPECT_EQ(items[0].title, "Mic on · Zoom · Mic");

    PrivacyWatchRig quiet;
    EXPECT_TRUE(quiet.watch.items().isEmpty());
}

} // namespace
