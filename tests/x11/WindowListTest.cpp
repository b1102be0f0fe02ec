#include "platform/x11/WindowList.h"

#include "cards/FullscreenScan.h"
#include "platform/x11/X11.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

std::optional<WindowList::Window> ownWindow(WindowList& list)
{
    for (const WindowList::Window& w : list.windows())
        if (w.ownerPID == ::getpid())
            return w;
    return std::nullopt;
}

TEST(X11Atoms, ABatchAnswersAsOneRequestAtATimeInTheNamesOrder)
{
    xcb_connection_t* c = X11::connection();
    ASSERT_NE(c, nullptr);
    // a name the server has never seen beside ones it has: fresh atoms are made in the batch
    const QByteArray fresh = "_OMBRY_TEST_FRESH_" + QByteArray::number(::getpid());
    std::array<xcb_atom_t, 4> got{};
    X11::atoms(c, {{&got[0], "PRIMARY"},
                   {&got[1], fresh.constData()},
                   {&got[2], "_NET_WM_STATE"},
                   {&got[3], "INCR"}});
    EXPECT_EQ(got[0], xcb_atom_t(XCB_ATOM_PRIMARY));
    EXPECT_NE(got[1], xcb_atom_t(XCB_ATOM_NONE));
    EXPECT_EQ(got[1], atom(c, fresh.constData()));
    EXPECT_EQ(got[2], atom(c, "_NET_WM_STATE"));
    EXPECT_EQ(got[3], atom(c, "INCR"));
    EXPECT_NE(got[2], got[3]);
}

TEST(WindowList, SeesAFullScreenWindowAndTheMenusOnScreen)
{
    const std::unique_ptr<WindowList> list = WindowList::createSystem();
    ASSERT_TRUE(list->available());
    const QRectF screen = QGuiApplication::primaryScreen()->geometry();

    QWidget window;
    window.resize(300, 200);
    window.setWindowTitle(QStringLiteral("Build — café"));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownWindow(*list).has_value(); }, 5000));
    EXPECT_EQ(ownWindow(*list)->number, quint32(window.winId()));
    EXPECT_EQ(ownWindow(*list)->title, QStringLiteral("Build — café"));
    EXPECT_FALSE(ownWindow(*list)->fullscreen);
    EXPECT_FALSE(
        FullscreenScan::covers(list->windows(), screen, list->frontPID(), WindowList::panelLayer));

    window.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownWindow(*list)->fullscreen; }, 5000));
    QTest::qWait(200);
    EXPECT_EQ(ownWindow(*list)->bounds, screen);
    EXPECT_TRUE(
        FullscreenScan::covers(list->windows(), screen, list->frontPID(), WindowList::panelLayer));

    // a pop-up menu as toolkits make them: override-redirect, typed as a menu
    EXPECT_FALSE(list->menuShowing());
    xcb_connection_t* c =
        qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t menu = xcb_generate_id(c);
    const uint32_t override = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, menu, root->root, 40, 40, 120, 80, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, root->root_visual, XCB_CW_OVERRIDE_REDIRECT,
                      &override);
    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t popup = atom(c, "_NET_WM_WINDOW_TYPE_POPUP_MENU");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, menu, type, XCB_ATOM_ATOM, 32, 1, &popup);
    xcb_map_window(c, menu);
    xcb_flush(c);
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->menuShowing(); }, 5000));
    xcb_unmap_window(c, menu);
    xcb_flush(c);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list->menuShowing(); }, 5000));
    xcb_destroy_window(c, menu);
    xcb_flush(c);
}

} // namespace
