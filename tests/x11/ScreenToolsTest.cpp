// The screen tools on a real X server: the "Done?" watch follows a window of
// another process by its id, and "Numbers" reads what that process shows but
// not what this one does. The other process is tests/x11/PaintWindow.cpp,
// found through PAINT_WINDOW.
#include "../support/ChildApp.h"
#include "Desk/screen/NumberGrab.h"
#include "Desk/screen/WatchDone.h"
#include "platform/x11/ScreenCapture.h"
#include "platform/x11/WindowList.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

QString painter()
{
    return qEnvironmentVariable("PAINT_WINDOW");
}

// Whether a compositing manager holds the screen, which the run may ask for.
bool composited()
{
    xcb_connection_t* c =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 13, "_NET_WM_CM_S0"), nullptr);
    if (!a)
        return false;
    xcb_get_selection_owner_reply_t* o =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, a->atom), nullptr);
    const bool owned = o && o->owner != XCB_NONE;
    std::free(a);
    std::free(o);
    return owned;
}

class ScreenTools : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(painter().isEmpty());
        if (qEnvironmentVariable("EXPECT_COMPOSITOR") == QLatin1String("1"))
            ASSERT_TRUE(QTest::qWaitFor(composited, ChildApp::waitMs));
        else
            ASSERT_FALSE(composited());
    }
};

std::optional<WindowList::Window> windowOf(WindowList& list, qint64 pid)
{
    for (const WindowList::Window& w : list.windows())
        if (w.ownerPID == pid)
            return w;
    return std::nullopt;
}

// A watch whose passes the test runs one at a time.
struct WatchRig
{
    std::unique_ptr<WindowList> list = WindowList::createSystem();
    std::function<void()> next;
    QList<NotePill> said;
    int captures = 0;
    WatchDone watch{{
        .me = qint64(::getpid()),
        .screenAccess = [] { return ScreenCapture::shared().available(); },
        .windows =
            [this] {
                std::vector<WindowList::Window> front = list->windows();
                std::reverse(front.begin(), front.end());
                return front;
            },
        .capture =
            [this](quint32 id) {
                ++captures;
                return ScreenCapture::shared().window(id);
            },
        .now = [] { return QDateTime::currentDateTimeUtc(); },
        .after = [this](double, std::function<void()> then) { next = std::move(then); },
        .quiet = [] { return 6.0; }, // three still pictures
        .offer = [this](const NotePill& pill, double) { said.append(pill); },
        .tell = [](const QString&, const QString&) {},
    }};

    void step()
    {
        ASSERT_TRUE(next);
        std::exchange(next, {})();
    }
    int count(const QString& start) const
    {
        return int(std::count_if(said.begin(), said.end(),
                                 [&](const NotePill& p) { return p.title.startsWith(start); }));
    }
};

TEST_F(ScreenTools, DoneSettlesAfterAChangeAndAMoveIsNoChange)
{
    ChildApp helper(painter(),
                    {QStringLiteral("Build log"), QStringLiteral("40"), QStringLiteral("40")});
    ASSERT_TRUE(helper.said(QStringLiteral("shown")));
    helper.send(QStringLiteral("text compiling 1 of 3"));
    ASSERT_TRUE(helper.said(QStringLiteral("done text compiling 1 of 3")));
    WatchRig r;
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowOf(*r.list, helper.pid()).has_value(); },
                                ChildApp::waitMs));

    const QString name =
        windowOf(*r.list, helper.pid())->ownerName + QStringLiteral(" — Build log");
    r.watch.toolTapped();
    ASSERT_TRUE(r.watch.watching());
    EXPECT_EQ(*r.watch.watching(), name);
    EXPECT_EQ(r.captures, 1);

    // moved between every pass but never redrawn: still, and said so once
    const QPoint places[] = {{200, 120}, {60, 300}, {240, 60}, {100, 200}};
    for (const QPoint& at : places) {
        const QString move = QStringLiteral("move %1 %2").arg(at.x()).arg(at.y());
        helper.send(move);
        ASSERT_TRUE(helper.said(QStringLiteral("done ") + move));
        r.step();
    }
    EXPECT_EQ(r.count(QStringLiteral("Nothing is changing in ") + name + QStringLiteral(" yet")),
              1);
    EXPECT_EQ(r.count(QStringLiteral("Done? · ")), 0);
    ASSERT_TRUE(r.watch.watching());

    // the build goes on, then stops: done three still pictures later
    helper.send(QStringLiteral("shade 90"));
    ASSERT_TRUE(helper.said(QStringLiteral("done shade 90")));
    r.step();
    for (int i = 0; i < 2; ++i) {
        r.step();
        EXPECT_TRUE(r.watch.watching()) << i;
    }
    helper.send(QStringLiteral("move 300 100"));
    ASSERT_TRUE(helper.said(QStringLiteral("done move 300 100")));
    r.step();
    EXPECT_FALSE(r.watch.watching());
    ASSERT_EQ(r.count(QStringLiteral("Done? · ") + name), 1);
    EXPECT_EQ(r.said.last().line, QStringLiteral("Still for 6 seconds · tap to see it"));

    // a closed window cannot be captured
    ASSERT_TRUE(QTest::qWaitFor([&] { return windowOf(*r.list, helper.pid()).has_value(); }, 100));
    const quint32 id = windowOf(*r.list, helper.pid())->number;
    EXPECT_TRUE(ScreenCapture::shared().window(id));
    ASSERT_TRUE(helper.quit());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !ScreenCapture::shared().window(id); }, ChildApp::waitMs));
}

TEST_F(ScreenTools, NumbersReadsOtherWindowsNotItsOwn)
{
    ChildApp helper(painter(),
                    {QStringLiteral("Contacts"), QStringLiteral("30"), QStringLiteral("30")});
    ASSERT_TRUE(helper.said(QStringLiteral("shown")));
    helper.send(QStringLiteral("text Nadia: +33 6 12 34 56 78|Sam: +44 20 7946 0958"));
    ASSERT_TRUE(
        helper.said(QStringLiteral("done text Nadia: +33 6 12 34 56 78|Sam: +44 20 7946 0958")));

    // a window of this program, which the tool must not read
    QLabel own(QStringLiteral("Mine: +49 30 1234 5678"));
    QFont font = own.font();
    font.setPixelSize(34);
    own.setFont(font);
    own.setStyleSheet(QStringLiteral("background: white; color: black; padding: 20px;"));
    own.resize(720, 160);
    own.move(30, 420);
    own.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
    own.repaint();
    // the screen holds this program's number too, once a compositing manager
    // (when one runs) has drawn it there
    QStringList seen;
    const bool onScreen = QTest::qWaitFor(
        [&] {
            std::optional<QImage> raw;
            ScreenCapture::shared().screen(
                QGuiApplication::primaryScreen()->geometry(),
                [&](std::optional<QImage> image) { raw = std::move(image); });
            seen = raw ? NumberGrab::read(*raw, QStringLiteral("961")).value_or(QStringList())
                       : QStringList();
            return seen.contains(QStringLiteral("493012345678"));
        },
        ChildApp::waitMs);
    ASSERT_TRUE(onScreen) << seen.join(u' ').toStdString();

    std::optional<QStringList> shown;
    QList<NotePill> said;
    NumberGrab grab({
        .screenAccess = [] { return ScreenCapture::shared().available(); },
        .screen = []() -> std::optional<QRect> {
            return QGuiApplication::primaryScreen()->geometry();
        },
        .capture =
            [](const QRect& rect, std::function<void(std::optional<QImage>)> done) {
                ScreenCapture::shared().screen(rect, std::move(done));
            },
        .own = [] { return NumberGrab::ownWindows(); },
        .country = [] { return QStringLiteral("961"); },
        .show = [&](const QStringList& numbers) { shown = numbers; },
        .offer = [&](const NotePill& pill, double) { said.append(pill); },
    });
    grab.toolTapped();
    EXPECT_TRUE(grab.busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grab.busy(); }, ChildApp::waitMs));
    ASSERT_TRUE(shown) << (said.isEmpty() ? std::string() : said.front().title.toStdString());
    EXPECT_EQ(*shown, (QStringList{QStringLiteral("33612345678"), QStringLiteral("442079460958")}));
}

} // namespace
