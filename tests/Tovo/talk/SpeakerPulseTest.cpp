// The desktop's speech engine (speech-dispatcher with espeak-ng) against a
// private sound server: run whole under scripts/pulse-run.
#include "Tovo/talk/Speaker.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Bounds of the waits: reached only when the engine fails.
constexpr int kStartMs = 30000;
constexpr int kStopMs = 5000;

TEST(SystemSpeaker, ReadsAloudAndStopsAtOnce)
{
    const std::unique_ptr<Speaker> speaker = Speaker::createSystem();
    if (!speaker->available())
        GTEST_SKIP() << "no speech engine on this machine";

    int shortDone = 0;
    speaker->say(QStringLiteral("Six thousand dollars are due on Friday."), "en-US",
                 [&] { ++shortDone; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return shortDone > 0; }, kStartMs))
        << "the end of an utterance never came";
    EXPECT_FALSE(speaker->speaking());

    // a long answer cut off while it speaks: its callback never runs
    bool longDone = false;
    speaker->say(QStringLiteral("Le reste dû de Lina est de six mille dollars. ").repeated(20),
                 "fr-FR", [&] { longDone = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return speaker->speaking(); }, kStartMs));
    speaker->silence();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !speaker->speaking(); }, kStopMs));

    // the next utterance ends on its own, and only its own callback runs
    int nextDone = 0;
    speaker->say(QStringLiteral("Done."), "en-US", [&] { ++nextDone; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return nextDone > 0; }, kStartMs));
    EXPECT_FALSE(longDone);
    EXPECT_EQ(shortDone, 1);
    EXPECT_EQ(nextDone, 1);
}

} // namespace
