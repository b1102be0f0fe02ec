#include "platform/WindowList.h"

#include "cards/FullscreenScan.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

std::optional<WindowList::Window> ownWindow(WindowList& list)
{
    for (const WindowList::Window& w : list.windows())
        if (w.ownerPID == ::getpid())
            return w;
    return std::nullopt;
}

TEST(WindowList, SeesAFullScreenWindowAndTheMenusOnScreen)
{
    const std::unique_ptr<WindowList> list = WindowList::createSystem();
    ASSERT_TRUE(list->available());
    const QRectF screen = QGuiApplication::primaryScreen()->geometry();

    QWidget window;
    window.resize(300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownWindow(*list).has_value(); }, 5000));
    EXPECT_FALSE(ownWindow(*list)->fullscreen);
    EXPECT_FALSE(FullscreenScan::covers(list->windows(), screen, list->frontPID(),
                                        WindowList::panelLayer));

    window.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownWindow(*list)->fullscreen; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(ownWindow(*list)->bounds, screen);
    EXPECT_TRUE(FullscreenScan::covers(list->windows(), screen, list->frontPID(),
                                       WindowList::panelLayer));

    EXPECT_FALSE(list->menuShowing());
    QMenu menu;
    menu.addAction(QStringLiteral("One"));
    menu.popup(QPoint(50, 50));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->menuShowing(); }, 5000));
    menu.hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->menuShowing(); }, 5000));
}

} // namespace
