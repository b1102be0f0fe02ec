#include "platform/x11/DragWatch.h"
#include "platform/x11/PointerWatch.h"
#include "support/Descriptors.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every pointer and drag watch of the process follows one connection: the
// GUI loop polls each connection on every wake.
TEST(SharedWatches, ASecondWatchOpensNoConnectionAndHearsTheSamePointer)
{
    const auto pointer = PointerWatch::createSystem();
    const auto drag = DragWatch::createSystem();
    ASSERT_EQ(pointer->backend(), QStringLiteral("xinput2"));
    ASSERT_EQ(drag->backend(), QStringLiteral("xfixes"));
    const int open = descriptorsOf(QStringLiteral("socket:"));
    const auto again = PointerWatch::createSystem();
    const auto dragAgain = DragWatch::createSystem();
    EXPECT_EQ(descriptorsOf(QStringLiteral("socket:")), open);
    EXPECT_EQ(again->backend(), pointer->backend());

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
