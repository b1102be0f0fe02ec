#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/ControllerRig.h"
#include "notch/NotchMotion.h"
#include "notch/NotchState.h"
#include "pills/TovoPills.h"
#include "shell/Displays.h"
#include "shell/NotchController.h"

#include <gtest/gtest.h>

namespace {

// A controller hosting the real pill queue, both on one fake clock.
struct Host : ControllerRig
{
    Host()
    {
        TovoPills& pills = TovoPills::shared();
        pills.clearForTest();
        pills.setTime(queue, [this] {
            return QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC)
                .addMSecs(qint64(queue.now * 1000));
        });
        pills.host = c.get();
    }
    ~Host()
    {
        TovoPills::shared().clearForTest();
        TovoPills::shared().host = nullptr;
    }
};

NotePill note(const QString& title,
              NotePill::Action action = NotePill::Action::of(NotePill::Action::Kind::none))
{
    NotePill p;
    p.id = title;
    p.title = title;
    p.symbol = QStringLiteral("bell.fill");
    p.action = action;
    p.rank = 2;
    return p;
}

TEST(AlertHost, APillSlidesOutStaysItsSecondsAndSlidesBack)
{
    Host h;
    ASSERT_TRUE(h.c->alertCanShow());
    TovoPills::shared().offer(PillContent(note(QStringLiteral("Kettle boiled"))), 4);
    EXPECT_TRUE(h.c->alertOut());
    EXPECT_EQ(h.c->motion().pk().target, 1);
    EXPECT_GT(h.c->motion().pkText().target, 40) << "the band fits its words";
    EXPECT_FALSE(h.c->alertTakesClicks()) << "a note without an action takes no clicks";

    h.queue.advance(3.9);
    EXPECT_TRUE(h.c->alertOut());
    h.queue.advance(0.2);
    EXPECT_FALSE(h.c->alertOut());
    EXPECT_EQ(h.c->motion().pk().target, 0);
}

TEST(AlertHost, OpeningTakesThePillDownAndAPillWaitsWhileOpen)
{
    Host h;
    TovoPills::shared().offer(
        PillContent(note(QStringLiteral("Copied"),
                         NotePill::Action::of(NotePill::Action::Kind::openSettings))),
        10);
    ASSERT_TRUE(h.c->alertOut());
    EXPECT_TRUE(h.c->alertTakesClicks()) << "an actionable pill takes clicks";
    h.c->setExpanded(true, 0, 0, 0, std::nullopt, NotchMotion::Order::drip, 0, true, false);
    EXPECT_FALSE(h.c->alertOut());
    EXPECT_FALSE(h.c->alertCanShow());

    TovoPills::shared().offer(PillContent(note(QStringLiteral("Later"))), 5);
    EXPECT_FALSE(h.c->alertOut()) << "a pill offered while open waits";
}

} // namespace
