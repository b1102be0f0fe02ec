#include "Desk/screen/WatchDone.h"

#include "TestPrint.h"

#include <QImage>

#include <gtest/gtest.h>

#include <deque>

namespace {

// A watch on a fake screen: `pictures` are what the captures give in turn
// (none: a failed capture); the last one repeats.
struct WatchRig
{
    std::deque<std::optional<QImage>> pictures;
    std::deque<std::function<void()>> pending;
    QDateTime clock = QDateTime(QDate(2026, 10, 8), QTime(9, 0), Qt::UTC);
    std::vector<NotePill> pills;
    std::vector<QString> told;
    double quiet = 0;
    WatchDone watch{services()};

    WatchDoneServices services()
    {
        WatchDoneServices s;
        s.me = 999;
        s.screenAccess = [] { return true; };
        s.windows = [] {
            WindowList::Window w;
            w.bounds = QRectF(0, 0, 800, 600);
            w.ownerPID = 42;
            w.ownerName = QStringLiteral("Builder");
            w.number = 7;
            w.title = QStringLiteral("make");
            return std::vector<WindowList::Window>{w};
        };
        s.capture = [this](quint32 id) -> std::optional<QImage> {
            EXPECT_EQ(id, 7u);
            const std::optional<QImage> next = pictures.front();
            if (pictures.size() > 1)
                pictures.pop_front();
            return next;
        };
        s.now = [this] { return clock; };
        s.after = [this](double seconds, std::function<void()> then) {
            EXPECT_EQ(seconds, 2);
            pending.push_back(std::move(then));
        };
        s.quiet = [this] { return quiet; };
        s.offer = [this](const NotePill& pill, double) { pills.push_back(pill); };
        s.tell = [this](const QString& title, const QString&) { told.push_back(title); };
        return s;
    }

    // Runs the next pass, 2 s later; false when none is waiting.
    bool step()
    {
        if (pending.empty())
            return false;
        auto next = std::move(pending.front());
        pending.pop_front();
        clock = clock.addSecs(2);
        next();
        return true;
    }

    int said(const QString& title) const
    {
        return int(std::count_if(pills.begin(), pills.end(),
                                 [&](const NotePill& p) { return p.title == title; }));
    }
};

QImage filled(int grey)
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(grey, grey, grey));
    return image;
}

const QString kName = QStringLiteral("Builder — make");

TEST(WatchDone, FourFailedCapturesThenAPictureGoOnAndAFifthEndsIt)
{
    WatchRig rig;
    rig.pictures = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, filled(200)};
    rig.watch.toolTapped();
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(rig.step());
    EXPECT_EQ(rig.watch.watching(), kName);
    EXPECT_EQ(rig.said(QStringLiteral("The window is gone")), 0);

    WatchRig gone;
    gone.pictures = {std::nullopt};
    gone.watch.toolTapped();
    while (gone.step()) {
    }
    EXPECT_FALSE(gone.watch.watching());
    ASSERT_EQ(gone.said(QStringLiteral("The window is gone")), 1);
    EXPECT_EQ(gone.pills.back().line, kName);
    EXPECT_EQ(gone.clock, QDateTime(QDate(2026, 10, 8), QTime(9, 0, 8), Qt::UTC));
}

TEST(WatchDone, AStillWindowIsSaidOnceAndAMovedOneSettles)
{
    WatchRig still;
    still.pictures = {filled(200)};
    still.watch.toolTapped();
    for (int i = 0; i < 30; ++i)
        ASSERT_TRUE(still.step());
    EXPECT_EQ(
        still.said(QStringLiteral("Nothing is changing in ") + kName + QStringLiteral(" yet")), 1);
    EXPECT_TRUE(still.watch.watching());

    WatchRig moved;
    moved.pictures = {filled(200), filled(40)};
    moved.watch.toolTapped();
    while (moved.step()) {
    }
    ASSERT_FALSE(moved.pills.empty());
    const NotePill& done = moved.pills.back();
    EXPECT_EQ(done.title, QStringLiteral("Done? · ") + kName);
    EXPECT_EQ(done.line, "Still for 15 seconds · tap to see it");
    EXPECT_EQ(done.action, NotePill::Action::front(42));
    EXPECT_EQ(moved.told, std::vector<QString>{QStringLiteral("Done · ") + kName});
    EXPECT_EQ(
        moved.said(QStringLiteral("Nothing is changing in ") + kName + QStringLiteral(" yet")), 0);
}

TEST(WatchDone, ASecondTapStopsAndTheWaitingPassSaysNothing)
{
    WatchRig rig;
    rig.quiet = 4;
    rig.pictures = {filled(200), filled(40)};
    rig.watch.toolTapped();
    rig.watch.toolTapped();
    EXPECT_EQ(rig.pills.back().title, "Stopped watching");
    const size_t before = rig.pills.size();
    while (rig.step()) {
    }
    EXPECT_EQ(rig.pills.size(), before);
    EXPECT_TRUE(rig.told.empty());
}

} // namespace
