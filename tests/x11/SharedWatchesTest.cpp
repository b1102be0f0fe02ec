#include "platform/x11/DragWatch.h"
#include "platform/x11/PointerWatch.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The sockets the process holds open now.
int sockets()
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System))
        n += QFile::symLinkTarget(fds.filePath(fd)).contains(QStringLiteral("socket:"));
    return n;
}

// Every pointer and drag watch of the process follows one connection: the
// GUI loop polls each connection on every wake.
TEST(SharedWatches, ASecondWatchOpensNoConnectionAndHearsTheSamePointer)
{
    const auto pointer = PointerWatch::createSystem();
    const auto drag = DragWatch::createSystem();
    ASSERT_EQ(pointer->backend(), QStringLiteral("xinput2"));
    ASSERT_EQ(drag->backend(), QStringLiteral("xfixes"));
    const int open = sockets();
    const auto again = PointerWatch::createSystem();
    const auto dragAgain = DragWatch::createSystem();
    EXPECT_EQ(sockets(), open);
    EXPECT_EQ(again->backend(), pointer->backend());
    EXPECT_EQ(dragAgain->changeCount(), drag->changeCount());

    // a click of the user's, through XTest, on the empty desktop
    QList<PointerWatch::Change> heard[2];
    QObject::connect(pointer.get(), &PointerWatch::changed, pointer.get(),
                     [&](PointerWatch::Change c) { heard[0] << c; });
    QObject::connect(again.get(), &PointerWatch::changed, again.get(),
                     [&](PointerWatch::Change c) { heard[1] << c; });
    QProcess click;
    click.start(QStringLiteral("xdotool"), {QStringLiteral("mousedown"), QStringLiteral("1"),
                                            QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(click.waitForFinished(10000));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return heard[0].contains(PointerWatch::Change::leftUp); }, 10000));
    EXPECT_EQ(heard[1], heard[0]);
    EXPECT_EQ(again->position(), pointer->position());
}

} // namespace
