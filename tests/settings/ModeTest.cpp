#include "TestPrint.h"
#include "base/Defaults.h"
#include "settings/ModeHooks.h"
#include "settings/ModeModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ModeRules::Extra;

class ModeSwitch : public testing::Test
{
protected:
    QStringList calls;
    OmbryMode modeSeenByHooks = OmbryMode::full;
    void SetUp() override
    {
        Defaults::useInMemoryDomain();
        OmbryModes::resetCurrent();
        ModeHooks::uninstallAll();
        ModeHooks::setControllerHook([this] { calls << "controller"; });
        for (const Extra e : ModeRules::allExtras()) {
            const QString name = ModeRules::toRaw(e);
            ModeHooks::install(
                e, [this, name] { calls << "start " + name; },
                [this, name] {
                    calls << "stop " + name;
                    modeSeenByHooks = OmbryModes::current();
                });
        }
    }
    void TearDown() override
    {
        ModeHooks::uninstallAll();
        OmbryModes::resetCurrent();
        Defaults::resetStandard();
    }
};

TEST_F(ModeSwitch, ChangeRunsControllerThenPlanInOrder)
{
    ModeModel model;
    ASSERT_EQ(model.mode(), OmbryMode::full);
    QSignalSpy spy(&model, &ModeModel::modeChanged);

    model.set(OmbryMode::simple);
    EXPECT_EQ(modeSeenByHooks, OmbryMode::simple) << "hooks judge by the new mode";
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(Defaults::standard().string("ombry.mode"), QStringLiteral("simple"));
    ASSERT_EQ(calls.size(), 12);
    EXPECT_EQ(calls.first(), "controller");
    EXPECT_EQ(calls.last(), "stop holdWatch");

    calls.clear();
    model.set(OmbryMode::full);
    EXPECT_EQ(Defaults::standard().string("ombry.mode"), QStringLiteral("full"));
    EXPECT_EQ(calls, (QStringList{"controller", "start tovo", "start claudeLane", "start clipboard",
                                  "start nearby", "start houseEars", "start windowStash",
                                  "start notion", "start wrapped", "start tips"}));
}

TEST_F(ModeSwitch, SameModeWritesNothingAndCallsNothing)
{
    ModeModel model;
    QSignalSpy spy(&model, &ModeModel::modeChanged);
    model.set(OmbryMode::full);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_FALSE(Defaults::standard().contains("ombry.mode"));
}

} // namespace
