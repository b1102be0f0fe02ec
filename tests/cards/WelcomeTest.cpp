#include "cards/Welcome.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "cards/Dov2Hooks.h"
#include "fakes/FakeWorkQueue.h"

#include <gtest/gtest.h>

namespace {

class FakeDoor final : public NotchDoor
{
public:
    bool allowed = false;
    mutable int asked = 0;
    QStringList steps;
    bool welcomeAllowed() const override
    {
        ++asked;
        return allowed;
    }
    void warmUp() override { steps << "warm"; }
    void coolDown() override { steps << "cool"; }
    void openNotch() override { steps << "open"; }
    void closeNotch() override { steps << "close"; }
};

class WelcomeTries : public testing::Test
{
protected:
    Welcome make(const QString& mode = {})
    {
        return Welcome({.queue = &queue,
                        .controller = [this]() -> NotchDoor* { return present ? &door : nullptr; },
                        .mode = [mode] { return mode; },
                        .settings = [this]() -> Defaults& { return *settings; },
                        .slowmo = [this] { return slowmo; }});
    }
    FakeWorkQueue queue;
    FakeDoor door;
    bool present = true;
    double slowmo = 1;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
};

TEST_F(WelcomeTries, NeverAllowedGivesUpAfterThreeTries)
{
    Welcome w = make();
    ASSERT_TRUE(w.launched());
    queue.advance(1.5);
    EXPECT_EQ(door.asked, 0); // nothing before 1.6 s
    queue.advance(60);
    EXPECT_EQ(door.asked, 3);
    EXPECT_FALSE(w.pending());
    EXPECT_FALSE(w.running());
    EXPECT_TRUE(door.steps.isEmpty());
    EXPECT_FALSE(settings->contains("welcome.shown"));
}

TEST_F(WelcomeTries, NoControllerCountsAsARefusedTry)
{
    present = false;
    Welcome w = make();
    w.launched();
    queue.advance(1.6 * 2);
    present = true;
    door.allowed = true;
    queue.advance(1.6);
    EXPECT_TRUE(w.running());
    EXPECT_EQ(door.asked, 1);
}

TEST_F(WelcomeTries, AClosedWelcomeCancelsItsPendingTry)
{
    door.allowed = true;
    Welcome w = make();
    w.launched();
    EXPECT_TRUE(w.pending());
    w.close();
    queue.advance(60);
    EXPECT_EQ(door.asked, 0);
    EXPECT_FALSE(w.running());
}

TEST_F(WelcomeTries, ClosingWhileOpenClosesTheNotchOnce)
{
    door.allowed = true;
    Welcome w = make(QStringLiteral("1"));
    w.launched();
    queue.advance(1.6);
    ASSERT_TRUE(w.running());
    w.close();
    queue.advance(60);
    EXPECT_EQ(door.steps, (QStringList{"warm", "open", "close", "cool"}));
}

TEST_F(WelcomeTries, TheHoldStretchesWithSlowMotion)
{
    door.allowed = true;
    slowmo = 2;
    Welcome w = make(QStringLiteral("1"));
    w.launched();
    queue.advance(1.6 + 9.9);
    EXPECT_TRUE(w.running());
    queue.advance(0.2);
    EXPECT_FALSE(w.running());
}

TEST_F(WelcomeTries, TheDiscoverPagesTryIsASingleOne)
{
    Welcome w = make(QStringLiteral("0"));
    EXPECT_FALSE(w.launched());
    w.tryAgain(0.4, 1);
    queue.advance(10);
    EXPECT_EQ(door.asked, 1);
    EXPECT_FALSE(w.pending());
}

} // namespace
