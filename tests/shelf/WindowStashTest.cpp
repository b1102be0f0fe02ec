#include "shelf/WindowStash.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakePointerWatch.h"
#include "fakes/FakeWindowSystem.h"
#include "history/WeekLog.h"
#include "pills/TovoPills.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>

namespace {

using WindowStashRules::Screen;

// A 1512 × 982 screen with a 37 pt bar, centred at x 756.
const Screen kScreen{.frame = QRectF(0, 0, 1512, 982), .bar = 37};
const QPointF kOnNotch(756, 20);

// The stash on fakes: the window system, the pointer, its own pill queue,
// week and settings.
struct WindowStashRig
{
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    WeekLog week{settings.get()};
    TovoPills pills;
    QList<NotePill> shown;
    FakePointerWatch pointer;
    FakeWindowSystem* ws = nullptr;
    std::unique_ptr<WindowStash> stash;

    WindowStashRig()
    {
        auto fake = std::make_unique<FakeWindowSystem>();
        ws = fake.get();
        stash = std::make_unique<WindowStash>(WindowStash::Services{.windows = std::move(fake),
                                                                    .pills = &pills,
                                                                    .week = &week,
                                                                    .settings = settings.get()});
        stash->screen = [] { return kScreen; };
        pills.onShow = [this](const PillContent& c) {
            if (const auto* note = std::get_if<NotePill>(&c))
                shown.append(*note);
        };
        stash->setPointer(&pointer);
        stash->start();
    }

    void press(const QPointF& at)
    {
        pointer.at = at;
        ws->setPointer(at);
        emit pointer.changed(PointerWatch::Change::leftDown, at, 0);
    }
    // The pointer moves with the left button held; the window's frame goes
    // to `frame` when given.
    void dragTo(const QPointF& at, quint32 window = 0, std::optional<QPointF> frame = {})
    {
        if (frame)
            ws->moveTo(window, *frame);
        ws->setPointer(at);
        pointer.move(at);
    }
    void release(const QPointF& at)
    {
        pointer.at = at;
        ws->setPointer(at);
        emit pointer.changed(PointerWatch::Change::leftUp, at, 0);
        stash->settle();
    }

    // A full drag of window `id` by its title bar: pressed at (frame + 50,
    // 10), then left at `top` with the pointer at `at`.
    void drag(quint32 id, const FakeWindowSystem::Client& c, const QPointF& top,
              const QPointF& at = kOnNotch)
    {
        ws->set(id, c);
        ws->setUnder(id);
        press(c.frame + QPointF(50, 10));
        stash->settle();
        dragTo(at, id, top);
        release(at);
    }
};

FakeWindowSystem::Client window(qint64 pid, const QString& title = QStringLiteral("Notes.txt"))
{
    return {
        .pid = pid, .frame = QPointF(400, 500), .title = title, .app = QStringLiteral("Editor")};
}

TEST(WindowStashRules, ZoneAndKeepEdges)
{
    using namespace WindowStashRules;
    const Screen twenty{.frame = kScreen.frame, .bar = 20};
    struct Case
    {
        const char* name;
        QPointF release;
        Screen screen;
        bool in;
    };
    const Case cases[] = {
        {"41_below_the_top_is_in", {756, 41}, kScreen, true},
        {"42_below_the_top_is_out", {756, 42}, kScreen, false},
        {"x_600_is_in", {600, 10}, kScreen, true},
        {"x_595_is_out", {595, 10}, kScreen, false},
        {"above_the_screen_is_out", {756, -1}, kScreen, false},
        {"bar_20_zone_28", {756, 28}, twenty, true},
        {"bar_20_zone_not_29", {756, 29}, twenty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(inDropZone(c.release, c.screen), c.in);
    }
    const QPointF seen(400, 500);
    EXPECT_TRUE(kept(seen, {400, 37 + 60}, kScreen));
    EXPECT_FALSE(kept(seen, {400, 37 + 61}, kScreen)) << "a top more than 60 pt below the bar";
    EXPECT_FALSE(kept(seen, seen + QPointF(5, 3), kScreen));
    EXPECT_EQ(barHeight(QRectF(0, 0, 1512, 982), QRectF(0, 37, 1512, 945)), 37);
}

TEST(WindowStash, KeepsADraggedWindowWhereItWasAndAnnouncesIt)
{
    WindowStashRig r;
    // the lookup runs late: the window is seen at (494, 328) once the pointer
    // went (60, 40), so it was at (434, 288) at the press
    std::promise<void> go;
    r.ws->onLookup = [open = go.get_future().share()] { open.wait(); };
    r.ws->set(7, {.pid = 4242,
                  .frame = {434, 288},
                  .size = QSizeF(400, 260),
                  .title = QStringLiteral("Report")});
    r.ws->setUnder(7);
    r.press({484, 298});
    r.dragTo({544, 338}, 7, QPointF(494, 328));
    go.set_value();
    r.stash->settle();
    // tiled on the way, as a top-edge drag may leave it
    r.ws->moveTo(7, {680, 10});
    r.ws->resizeTo(7, {1280, 770});
    r.release(kOnNotch);

    ASSERT_EQ(r.ws->moves().size(), 1);
    EXPECT_EQ(r.ws->moves().front(),
              (FakeWindowSystem::Move{7, QPointF(434, 288), QSizeF(400, 260)}))
        << "back where it was, at the size it had";
    EXPECT_EQ(r.ws->minimized(), QList<quint32>{7});
    ASSERT_EQ(r.stash->items().size(), 1u);
    EXPECT_EQ(r.stash->items().front().title, QStringLiteral("Report"));
    ASSERT_EQ(r.shown.size(), 1);
    EXPECT_EQ(r.shown.front().title, QStringLiteral("Kept in the notch · Report"));
    EXPECT_EQ(r.shown.front().action, NotePill::Action::unstash(r.stash->items().front().id));
    EXPECT_EQ(r.week.stats().stashed, 1);
}

TEST(WindowStash, WhatIsNeverKept)
{
    struct Case
    {
        const char* name;
        qint64 pid;
        QPointF top;
        QPointF release;
        QPointF frame = {400, 500};
    };
    const qint64 own = QCoreApplication::applicationPid();
    const Case cases[] = {
        // already at the bar when pressed: only the travel is missing
        {"a_wiggle_released_on_the_notch",
         4242,
         QPointF(700, 10) + QPointF(5, 3),
         kOnNotch,
         {700, 10}},
        {"released_beside_the_notch", 4242, {680, 10}, {500, 20}},
        {"top_far_below_the_bar", 4242, {680, 37 + 61}, kOnNotch},
        {"this_applications_window", own, {680, 10}, kOnNotch},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowStashRig r;
        FakeWindowSystem::Client client = window(c.pid);
        client.frame = c.frame;
        r.drag(7, client, c.top, c.release);
        EXPECT_TRUE(r.ws->minimized().isEmpty());
        EXPECT_TRUE(r.stash->items().empty());
        EXPECT_TRUE(r.shown.isEmpty());
    }
}

TEST(WindowStash, ALookupOfAnEarlierPressIsDropped)
{
    WindowStashRig r;
    std::promise<void> go;
    std::shared_future<void> open = go.get_future().share();
    auto calls = std::make_shared<std::atomic<int>>(0);
    FakeWindowSystem* ws = r.ws;
    // the first press's lookup answers late with the window; the second's finds none
    r.ws->onLookup = [open, calls, ws] {
        if (++*calls == 1) {
            open.wait();
            ws->setUnder(7);
        } else {
            ws->setUnder(std::nullopt);
        }
    };
    r.ws->set(7, window(4242));
    r.press({450, 510});
    r.press({450, 510});
    go.set_value();
    r.stash->settle();
    EXPECT_EQ(calls->load(), 2);
    r.dragTo(kOnNotch, 7, QPointF(680, 10));
    r.release(kOnNotch);
    EXPECT_TRUE(r.ws->minimized().isEmpty());
    EXPECT_TRUE(r.stash->items().empty());
}

TEST(WindowStash, TheThirteenthWindowForgetsTheFirst)
{
    WindowStashRig r;
    for (quint32 id = 1; id <= 13; ++id)
        r.drag(id, window(1000 + id, QStringLiteral("w%1").arg(id)), {680, 10});
    ASSERT_EQ(r.stash->items().size(), 12u);
    EXPECT_EQ(r.stash->items().front().window, 2u);
    EXPECT_EQ(r.stash->items().back().window, 13u);
}

TEST(WindowStash, RestoreGivesBackOnlyTheSameLiveWindow)
{
    struct Case
    {
        const char* name;
        std::function<void(FakeWindowSystem&)> meanwhile;
        bool activated;
    };
    const Case cases[] = {
        {"still_there", [](FakeWindowSystem&) {}, true},
        {"closed", [](FakeWindowSystem& ws) { ws.close(7); }, false},
        {"id_now_of_another_process", [](FakeWindowSystem& ws) { ws.set(7, window(9999)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WindowStashRig r;
        r.drag(7, window(4242), {680, 10});
        ASSERT_EQ(r.stash->items().size(), 1u);
        c.meanwhile(*r.ws);
        r.stash->restore(r.stash->items().front().id);
        r.stash->settle();
        EXPECT_TRUE(r.stash->items().empty());
        EXPECT_EQ(r.ws->activated(), c.activated ? QList<quint32>{7} : QList<quint32>{});
    }
}

TEST(WindowStash, TheWindowsTool)
{
    {
        SCOPED_TRACE("none");
        WindowStashRig r;
        r.stash->toolTapped();
        r.stash->settle();
        ASSERT_EQ(r.shown.size(), 1);
        EXPECT_EQ(r.shown.back().title, QStringLiteral("No window kept"));
    }
    {
        SCOPED_TRACE("one: restored at once, no menu");
        WindowStashRig r;
        r.drag(7, window(4242), {680, 10});
        r.stash->toolTapped();
        r.stash->settle();
        r.stash->settle();
        EXPECT_EQ(r.ws->activated(), QList<quint32>{7});
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
    {
        SCOPED_TRACE("two: a menu, newest first; a closed one is dropped first");
        WindowStashRig r;
        r.drag(7, window(4242, QStringLiteral("Notes.txt")), {680, 10});
        r.drag(8, window(4243, QStringLiteral("Editor")), {680, 10});
        r.drag(9, window(4244, QStringLiteral("Gone")), {680, 10});
        r.ws->close(9);
        r.stash->toolTapped();
        r.stash->settle();
        EXPECT_EQ(r.stash->items().size(), 2u);
        QMenu* menu = nullptr;
        EXPECT_TRUE(QTest::qWaitFor(
            [&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); },
            5000));
        ASSERT_NE(menu, nullptr);
        QStringList entries;
        for (const QAction* a : menu->actions())
            entries << a->text();
        EXPECT_EQ(entries,
                  (QStringList{QStringLiteral("Editor"), QStringLiteral("Editor — Notes.txt")}));
        menu->actions().at(1)->trigger();
        r.stash->settle();
        EXPECT_EQ(r.ws->activated(), QList<quint32>{7});
        menu->close();
    }
    {
        SCOPED_TRACE("no X11 session");
        WindowStashRig r;
        r.ws->setAvailable(false);
        r.stash->toolTapped();
        ASSERT_EQ(r.shown.size(), 1);
        EXPECT_EQ(r.shown.back().title, QStringLiteral("Windows needs an X11 session"));
        EXPECT_EQ(r.shown.back().tint, NotePill::Tint::amber);
    }
}

TEST(WindowStash, TheSwitchAndThePointer)
{
    WindowStashRig r;
    EXPECT_TRUE(r.stash->on()) << "never written counts as on";
    EXPECT_TRUE(r.stash->watching());
    r.settings->set(QString::fromLatin1(WindowStash::kKey), QStringLiteral("false"));
    EXPECT_TRUE(r.stash->on()) << "a string is no Bool";
    r.settings->set(QString::fromLatin1(WindowStash::kKey), false);
    r.stash->start();
    EXPECT_FALSE(r.stash->watching());
    r.drag(7, window(4242), {680, 10});
    EXPECT_TRUE(r.ws->minimized().isEmpty());

    r.settings->remove(QString::fromLatin1(WindowStash::kKey));
    // the cursor poll sees no buttons
    struct Poll final : PointerWatch
    {
        QPointF position() const override { return {}; }
        int pressedButtons() const override { return 0; }
        QString backend() const override { return QStringLiteral("poll"); }
    } poll;
    r.stash->setPointer(&poll);
    r.stash->start();
    EXPECT_FALSE(r.stash->watching()) << "a pointer without buttons";
    r.stash->setPointer(&r.pointer);
    r.stash->start();
    EXPECT_TRUE(r.stash->watching());

    r.ws->setAvailable(false);
    r.stash->start();
    EXPECT_FALSE(r.stash->watching()) << "no window system";
}

} // namespace
