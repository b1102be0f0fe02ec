#include "privacy/VeilCenter.h"

#include "TestPrint.h"
#include "VeilPrint.h"
#include "base/Defaults.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const VeilReason kDisplay =
    VeilReason::untrustedDisplay(QStringLiteral("1-2-3"), QStringLiteral("Projector"));

// A fresh veil on settings of its own, counting its beeps.
struct Veil
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter center{*settings};
    int beeps = 0;
    Veil()
    {
        center.beep = [this] { ++beeps; };
    }
    std::vector<VeilReason> reasons() const { return center.reasons(); }
};

TEST(VeilCenter, ExternalReasonsJoinUnderTheirKeysAndLeaveWithAnEmptySet)
{
    VeilCenter veil;
    QSignalSpy changed(&veil, &VeilCenter::reasonsChanged);

    veil.external(QStringLiteral("agent"), {VeilReason::agentAtWork()});
    veil.external(QStringLiteral("lock"), {VeilReason::locked()});
    // by sentence: "Claude Code..." before "The computer is locked"
    const std::vector<VeilReason> both{VeilReason::agentAtWork(), VeilReason::locked()};
    EXPECT_EQ(veil.reasons(), both); // whatever the order of arrival
    EXPECT_EQ(changed.count(), 2);

    // The same set again is no change.
    veil.external(QStringLiteral("lock"), {VeilReason::locked()});
    EXPECT_EQ(changed.count(), 2);

    // Another key with a reason already in force changes nothing either...
    veil.external(QStringLiteral("selftest"), {VeilReason::agentAtWork()});
    EXPECT_EQ(changed.count(), 2);
    // ...and the reason stays while one key still holds it.
    veil.external(QStringLiteral("agent"), {});
    EXPECT_EQ(veil.reasons(), both);

    veil.external(QStringLiteral("selftest"), {});
    veil.external(QStringLiteral("lock"), {});
    EXPECT_TRUE(veil.reasons().empty());
    EXPECT_EQ(changed.count(), 4);

    // Withdrawing a key that holds nothing is no change.
    veil.external(QStringLiteral("lock"), {});
    EXPECT_EQ(changed.count(), 4);
}

TEST(VeilCenter, OnePressLiftsTheHandVeilAndADisplayTogether)
{
    Veil v;
    v.center.setManual(true);
    v.center.sensorsReported({kDisplay});
    ASSERT_EQ(v.reasons().size(), 2u);
    v.center.hotkey();
    EXPECT_FALSE(v.center.manual());
    EXPECT_EQ(v.center.acknowledged(), VeilAcks{QStringLiteral("1-2-3")});
    EXPECT_TRUE(v.reasons().empty());
    EXPECT_EQ(v.beeps, 0);
}

TEST(VeilCenter, AutoOffKeepsOnlyTheHandTheLockAndTheAgent)
{
    Veil v;
    v.center.sensorsReported({VeilReason::camera(), VeilReason::mirroring()});
    v.center.setScheduled({VeilReason::buyerMeeting()});
    v.center.external(QStringLiteral("lock"), {VeilReason::locked()});
    v.center.external(QStringLiteral("agent"), {VeilReason::agentAtWork()});
    v.center.external(QStringLiteral("other"), {VeilReason::recorder(QStringLiteral("Rec"))});
    v.center.setManual(true);
    QSignalSpy changed(&v.center, &VeilCenter::reasonsChanged);

    v.center.setAuto(false);
    const std::vector<VeilReason> kept{VeilReason::agentAtWork(), VeilReason::locked(),
                                       VeilReason::manual()};
    EXPECT_EQ(v.reasons(), kept);
    EXPECT_EQ(changed.count(), 1);

    // the sensed reasons come back without a new report
    v.center.setAuto(true);
    EXPECT_EQ(v.reasons().size(), 7u);
    EXPECT_EQ(changed.count(), 2);
}

TEST(VeilCenter, AutoIsWrittenOnEverySetAndReadAtCreation)
{
    Veil v;
    ASSERT_FALSE(v.settings->contains(QStringLiteral("veil.auto")));
    QSignalSpy changed(&v.center, &VeilCenter::autoChanged);
    v.center.setAuto(true); // equal: no notice, but stored
    EXPECT_EQ(v.settings->boolValue(QStringLiteral("veil.auto")), true);
    EXPECT_EQ(changed.count(), 0);
    v.center.setAuto(false);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(VeilCenter(*v.settings).auto_());
    // a value that is no Bool counts as on
    v.settings->set(QStringLiteral("veil.auto"), QStringLiteral("false"));
    EXPECT_TRUE(VeilCenter(*v.settings).auto_());
}

TEST(VeilCenter, AcknowledgementsLastAsLongAsTheirReasons)
{
    Veil v;
    // after a sensors' report: the display unplugged is forgotten
    v.center.sensorsReported({kDisplay});
    v.center.hotkey();
    ASSERT_TRUE(v.reasons().empty());
    v.center.sensorsReported({});
    EXPECT_TRUE(v.center.acknowledged().empty());
    v.center.sensorsReported({kDisplay});
    EXPECT_EQ(v.reasons(), std::vector<VeilReason>{kDisplay});

    // after an outside key: the agent's lift holds while its key keeps it
    v.center.sensorsReported({});
    v.center.external(QStringLiteral("agent"), {VeilReason::agentAtWork()});
    v.center.hotkey();
    ASSERT_EQ(v.center.acknowledged(), VeilAcks{QStringLiteral("agent")});
    v.center.external(QStringLiteral("agent"), {VeilReason::agentAtWork()});
    EXPECT_TRUE(v.reasons().empty());
    // an absent key set empty still prunes
    v.center.setExtras({});
    v.center.external(QStringLiteral("missing"), {});
    EXPECT_TRUE(v.center.acknowledged().empty());
    v.center.external(QStringLiteral("agent"), {VeilReason::agentAtWork()});
    EXPECT_EQ(v.reasons(), std::vector<VeilReason>{VeilReason::agentAtWork()});
}

TEST(VeilCenter, ARefusalBeepsAndASuccessfulPressClearsIt)
{
    Veil v;
    v.center.sensorsReported({kDisplay, VeilReason::camera(), VeilReason::mirroring()});
    v.center.hotkey();
    EXPECT_EQ(v.center.lastRefusal(),
              QStringLiteral("Can't lift the veil: A display is mirroring this screen; The camera "
                             "is on"));
    EXPECT_EQ(v.beeps, 1);
    EXPECT_TRUE(v.center.acknowledged().empty());
    EXPECT_FALSE(v.center.manual());

    v.center.sensorsReported({kDisplay});
    v.center.hotkey();
    EXPECT_EQ(v.center.lastRefusal(), std::nullopt);
    EXPECT_EQ(v.beeps, 1);
    EXPECT_TRUE(v.reasons().empty());
}

TEST(VeilRules, SentencesSortAsComposedText)
{
    const QString decomposed = QStringLiteral("e") + QChar(0x0301);
    const QString precomposed = QString(QChar(0x00e9));
    const VeilReason a = VeilReason::meetingMic(decomposed);
    const VeilReason b = VeilReason::meetingMic(precomposed);
    const VeilReason f = VeilReason::meetingMic(QStringLiteral("f"));
    // uncomposed, "e" + accent would sort before "f"; composed, "é" is after it
    const std::vector<VeilReason> got = VeilRules::sorted({a, b, f});
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], f);
    EXPECT_EQ(std::set<VeilReason>(got.begin() + 1, got.end()), (std::set<VeilReason>{a, b}));
}

TEST(VeilCenter, SharingIsAnyReasonButTheHandVeil)
{
    const struct
    {
        const char* name;
        VeilReason reason;
        bool sharing;
    } cases[] = {
        {"hand_veil", VeilReason::manual(), false},
        {"locked", VeilReason::locked(), true},
        {"buyer_meeting", VeilReason::buyerMeeting(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Veil v;
        if (c.reason == VeilReason::manual())
            v.center.setManual(true);
        else
            v.center.setScheduled({c.reason});
        EXPECT_EQ(v.center.sharing(), c.sharing);
    }
}

} // namespace
