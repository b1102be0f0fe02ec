// The system speaker's module: loaded on a worker ahead of the first
// utterance, and an absent one moves the voice on at once. No engine speaks.
#include "Tovo/talk/Speaker.h"

#include "support/ModuleProbe.h"
#include "support/Until.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemSpeakerModule, PrepareLoadsTheModule)
{
    const std::unique_ptr<Speaker> speaker = Speaker::createSystem();
    EXPECT_FALSE(moduleMapped("speech"));
    speaker->prepare();
    EXPECT_TRUE(until([] { return moduleMapped("speech"); }));
}

TEST(SystemSpeakerModule, WithoutItNothingSpeaksAndASecondSayDropsTheFirst)
{
    ModulesAbsent absent;
    ModuleLoadHeld held("speech");
    const std::unique_ptr<Speaker> speaker = Speaker::createSystem();
    // both asked while the load is held, so before it answers: the first is
    // stopped, and its end never comes
    bool firstDone = false;
    bool secondDone = false;
    speaker->say(QStringLiteral("One"), "en-US", [&] { firstDone = true; });
    speaker->say(QStringLiteral("Two"), "en-US", [&] { secondDone = true; });
    held.release();
    ASSERT_TRUE(until([&] { return secondDone; }));
    EXPECT_FALSE(firstDone);
    EXPECT_FALSE(speaker->available());
    EXPECT_FALSE(speaker->speaking());

    // once the load has answered, a say moves on at once
    bool thirdDone = false;
    speaker->say(QStringLiteral("Three"), "en-US", [&] { thirdDone = true; });
    EXPECT_TRUE(thirdDone);
}

} // namespace
