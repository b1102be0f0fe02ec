#include "platform/kernel/QuietNotifier.h"

#include "support/Descriptors.h"
#include "support/Until.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>

namespace {

// Both ends of a pipe, closed when it goes.
struct Pipe
{
    Pipe() { EXPECT_EQ(::pipe(ends), 0); }
    ~Pipe()
    {
        for (const int fd : ends)
            if (fd >= 0)
                ::close(fd);
    }
    void put() const { ASSERT_EQ(::write(ends[1], "x", 1), 1); }
    void take() const
    {
        char c;
        ASSERT_EQ(::read(ends[0], &c, 1), 1);
    }
    void hangUp()
    {
        ::close(ends[1]);
        ends[1] = -1;
    }
    int ends[2] = {-1, -1};
};

TEST(QuietNotifier, TellsTheReadyWatchUntilItsDescriptorIsReadAndSharesOneEpoll)
{
    Pipe a, b, c;
    QuietNotifier first(a.ends[0]);
    const int polls = descriptorsOf(QStringLiteral("anon_inode:[eventpoll]"));
    QuietNotifier second(b.ends[0]);
    QuietNotifier third(c.ends[0]);
    EXPECT_GE(polls, 1);
    EXPECT_EQ(descriptorsOf(QStringLiteral("anon_inode:[eventpoll]")), polls);

    int firstHeard = 0, secondHeard = 0;
    QObject::connect(&first, &QuietNotifier::activated, [&] { ++firstHeard; });
    // the first word is left unread: it must be told again
    QObject::connect(&second, &QuietNotifier::activated, [&] {
        if (++secondHeard == 2)
            b.take();
    });
    b.put();
    ASSERT_TRUE(until([&] { return secondHeard >= 2; }));
    // once the second's word is read, a word for the third is all there is to tell
    c.put();
    int thirdHeard = 0;
    QObject::connect(&third, &QuietNotifier::activated, [&] {
        ++thirdHeard;
        c.take();
    });
    ASSERT_TRUE(until([&] { return thirdHeard == 1; }));
    EXPECT_EQ(secondHeard, 2);
    EXPECT_EQ(firstHeard, 0);
}

TEST(QuietNotifier, ADisabledWatchHearsNoHangUpUntilEnabledAgain)
{
    Pipe dead, marker;
    QuietNotifier watch(dead.ends[0]);
    QuietNotifier mark(marker.ends[0]);
    int deadHeard = 0, markHeard = 0;
    QObject::connect(&watch, &QuietNotifier::activated, [&] { ++deadHeard; });
    QObject::connect(&mark, &QuietNotifier::activated, [&] {
        ++markHeard;
        marker.take();
    });
    watch.setEnabled(false);
    dead.hangUp();
    // ready before the marker is: a watch still listening would be told first
    marker.put();
    ASSERT_TRUE(until([&] { return markHeard == 1; }));
    EXPECT_EQ(deadHeard, 0);
    watch.setEnabled(true);
    EXPECT_TRUE(until([&] { return deadHeard > 0; }));
}

TEST(QuietNotifier, AListenerMayDeleteAnotherWatchThatIsReadyToo)
{
    Pipe a, b;
    auto first = std::make_unique<QuietNotifier>(a.ends[0]);
    auto second = std::make_unique<QuietNotifier>(b.ends[0]);
    int heard = 0;
    QObject::connect(first.get(), &QuietNotifier::activated, [&] {
        ++heard;
        a.take();
        second.reset();
    });
    QObject::connect(second.get(), &QuietNotifier::activated, [&] {
        ++heard;
        b.take();
        first.reset();
    });
    a.put();
    b.put();
    ASSERT_TRUE(until([&] { return heard > 0; }));
    // both were ready in one wake; the one deleted is not told
    EXPECT_EQ(heard, 1);
    EXPECT_NE(first == nullptr, second == nullptr);
}

} // namespace
