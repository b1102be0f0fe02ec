#include "ui/OmbryFront.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using OmbryFront::Policy;

// Each test starts with no remembered window on screen.
class Front : public testing::Test
{
protected:
    void SetUp() override
    {
        OmbryFront::settle();
        ASSERT_EQ(OmbryFront::policy(), Policy::accessory);
    }

    static std::unique_ptr<QWidget> window() { return std::make_unique<QWidget>(); }
    static void turn() { QCoreApplication::processEvents(); }
};

TEST_F(Front, SameWindowTwiceIsOneMemberAndOneCloseSettles)
{
    auto w = window();
    OmbryFront::bring(w.get());
    OmbryFront::bring(w.get());
    turn();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(OmbryFront::policy(), Policy::regular);
    w->close();
    EXPECT_EQ(OmbryFront::policy(), Policy::accessory);
}

TEST_F(Front, RegularUntilTheLastWindowCloses)
{
    auto a = window();
    auto b = window();
    OmbryFront::bring(a.get());
    OmbryFront::bring(b.get());
    a->close();
    EXPECT_EQ(OmbryFront::policy(), Policy::regular);
    b->close();
    EXPECT_EQ(OmbryFront::policy(), Policy::accessory);
}

TEST_F(Front, AMinimisedWindowKeepsTheApplicationRegular)
{
    auto a = window();
    auto b = window();
    OmbryFront::bring(a.get());
    OmbryFront::bring(b.get());
    b->showMinimized();
    a->close();
    EXPECT_EQ(OmbryFront::policy(), Policy::regular);
    b->close();
    EXPECT_EQ(OmbryFront::policy(), Policy::accessory);
}

TEST_F(Front, HiddenIsNotClosedUntilTheFeatureSettles)
{
    auto w = window();
    OmbryFront::bring(w.get());
    w->hide();
    EXPECT_EQ(OmbryFront::policy(), Policy::regular);
    OmbryFront::settle();
    EXPECT_EQ(OmbryFront::policy(), Policy::accessory);
}

TEST_F(Front, ClosingAWindowNeverBroughtChangesNothing)
{
    auto brought = window();
    auto other = window();
    OmbryFront::bring(brought.get());
    other->show();
    other->close();
    EXPECT_EQ(OmbryFront::policy(), Policy::regular);
    brought->close();
}

TEST_F(Front, ARefusedCloseKeepsTheWindowRemembered)
{
    class Stubborn : public QWidget
    {
    protected:
        void closeEvent(QCloseEvent* e) override { e->ignore(); }
    };
    Stubborn w;
    OmbryFront::bring(&w);
    w.close();
    turn();
    EXPECT_TRUE(w.isVisible());
    // A later plain hide is no close either.
    w.hide();
    EXPECT_EQ(OmbryFront::policy(), Policy::regular);
    OmbryFront::settle();
    EXPECT_EQ(OmbryFront::policy(), Policy::accessory);
}

TEST_F(Front, AWindowClosedBeforeTheSecondPassStaysClosed)
{
    auto w = window();
    OmbryFront::bring(w.get());
    w->close();
    turn();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(OmbryFront::policy(), Policy::accessory);
}

TEST_F(Front, AMinimisedWindowBroughtAgainComesBack)
{
    auto w = window();
    OmbryFront::bring(w.get());
    w->showMinimized();
    OmbryFront::bring(w.get());
    EXPECT_FALSE(w->isMinimized());
    w->close();
}

} // namespace
