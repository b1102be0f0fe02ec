#include "platform/x11/WindowActivation.h"

#include "ui/OmbryFront.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// What the window manager says is active, read from the root window.
xcb_window_t activeWindow()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11->connection();
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(strlen(name)), name), nullptr);
    if (!a)
        return XCB_NONE;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, a->atom, XCB_ATOM_WINDOW, 0, 1), nullptr);
    std::free(a);
    xcb_window_t w = XCB_NONE;
    if (p && xcb_get_property_value_length(p) >= int(sizeof w))
        std::memcpy(&w, xcb_get_property_value(p), sizeof w);
    std::free(p);
    return w;
}

bool becomesActive(const QWidget& w)
{
    return QTest::qWaitFor([&w] { return activeWindow() == xcb_window_t(w.winId()); }, 5000);
}

// Two mapped windows; the first has the focus.
class Activation : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WindowActivation::available()) << "not on an X server";
        for (auto* w : {&a, &b}) {
            w->resize(300, 200);
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        }
        ASSERT_TRUE(WindowActivation::requestActive(a.windowHandle()));
        ASSERT_TRUE(becomesActive(a));
    }

    QWidget a;
    QWidget b;
};

TEST_F(Activation, TheRequestAloneMovesTheFocus)
{
    ASSERT_TRUE(WindowActivation::requestActive(b.windowHandle()));
    EXPECT_TRUE(becomesActive(b));
    EXPECT_TRUE(QTest::qWaitFor([this] { return b.isActiveWindow(); }, 5000));
}

TEST_F(Activation, BringingAWindowGivesItTheFocus)
{
    OmbryFront::bring(&b);
    EXPECT_TRUE(becomesActive(b));
    EXPECT_EQ(OmbryFront::policy(), OmbryFront::Policy::regular);
    b.close();
    EXPECT_EQ(OmbryFront::policy(), OmbryFront::Policy::accessory);
}

TEST(WindowActivationRequest, AWindowWithoutANativeHandleIsRefused)
{
    QWidget never;
    EXPECT_FALSE(WindowActivation::requestActive(never.windowHandle()));
    EXPECT_FALSE(WindowActivation::requestActive(nullptr));
}

} // namespace
