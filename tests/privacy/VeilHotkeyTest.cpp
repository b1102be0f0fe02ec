#include "privacy/VeilHotkey.h"

#include "base/Defaults.h"
#include "fakes/FakeGlobalKeys.h"
#include "privacy/VeilCenter.h"

#include <gtest/gtest.h>

namespace {

constexpr GlobalKeys::Modifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;

// The hot keys routed to a fake service, forgotten again at the end.
struct Keys
{
    FakeGlobalKeys keys;
    Keys() { VeilHotkey::useKeys(keys); }
    ~Keys()
    {
        FakeGlobalKeys none;
        VeilHotkey::useKeys(none);
    }
};

TEST(VeilHotkey, EachIdRunsOnlyItsOwnActionAndTheFirstRegistrationStays)
{
    Keys k;
    QStringList ran;
    VeilHotkey::register_(1, 9, [&] { ran << "veil"; });
    VeilHotkey::register_(2, 37, [&] { ran << "lens"; });
    VeilHotkey::register_(2, 37, [&] { ran << "second lens"; });
    const std::vector<FakeGlobalKeys::Grabbed> want{{1, 0x76, kCtrlAlt}, {2, 0x6c, kCtrlAlt}};
    EXPECT_EQ(k.keys.grabs, want);

    k.keys.press(2);
    k.keys.release(2);
    k.keys.press(7); // never registered
    EXPECT_EQ(ran, QStringList{"lens"});
    VeilHotkey::dispatch(1);
    EXPECT_EQ(ran, (QStringList{"lens", "veil"}));
}

TEST(VeilHotkey, ATakenKeyKeepsNothingAndIsTriedAgain)
{
    Keys k;
    k.keys.takenKeys = {0x6b};
    QStringList ran;
    VeilHotkey::register_(3, 40, [&] { ran << "first"; });
    EXPECT_FALSE(VeilHotkey::registered(3));
    k.keys.takenKeys.clear();
    VeilHotkey::register_(3, 40, [&] { ran << "second"; });
    EXPECT_TRUE(VeilHotkey::registered(3));
    k.keys.press(3);
    EXPECT_EQ(ran, QStringList{"second"});
}

TEST(VeilHotkey, TheVeilsKeyRaisesAndLiftsTheHandVeil)
{
    Keys k;
    const std::unique_ptr<Defaults> settings = Defaults::inMemory();
    VeilCenter veil(*settings);
    veil.start();
    veil.start();
    ASSERT_EQ(k.keys.grabs.size(), 1u);
    EXPECT_EQ(k.keys.grabs.front(), (FakeGlobalKeys::Grabbed{1, 0x76, kCtrlAlt}));
    k.keys.press(1);
    EXPECT_EQ(veil.reasons(), std::vector<VeilReason>{VeilReason::manual()});
    k.keys.press(1);
    EXPECT_TRUE(veil.reasons().empty());
}

} // namespace
