// Now playing in the demo (BRISEL_DEMO=1, set for this binary alone): its
// made-up tracks are nobody's songs.
#include "base/Defaults.h"
#include "history/WeekLog.h"
#include "media/NowPlaying.h"
#include "ui/MT.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(NowPlayingDemo, DemoTracksCountNoSongs)
{
    ASSERT_TRUE(MT::demo()) << "run with BRISEL_DEMO=1";
    auto settings = Defaults::inMemory();
    WeekLog week(settings.get());
    NowPlaying np;
    np.week = &week; // the demo's first track comes on the next turn
    ASSERT_TRUE(QTest::qWaitFor([&] { return !np.trackKey().isEmpty(); }, 10000));
    EXPECT_EQ(np.source(), NowPlaying::Source::demo);
    const QString first = np.trackKey();
    np.send(QStringLiteral("next track"), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return np.trackKey() != first; }, 10000));
    EXPECT_EQ(week.stats().songs, 0);
    EXPECT_FALSE(settings->contains(QStringLiteral("week.stats")));
}

} // namespace
