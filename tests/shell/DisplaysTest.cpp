#include "shell/Displays.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "shell/PanelPlacement.h"
#include "shell/ShellDoctor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using DisplayPrefs::Notchless;
using DisplayPrefs::ScreenMode;

// Top-down frames: the left screen is the primary one.
ScreenInfo left()
{
    return {7, "Left", QRectF(0, 0, 1920, 1080), std::nullopt, false, 0};
}
ScreenInfo right()
{
    return {9, "Right", QRectF(1920, 0, 1512, 982), QSizeF(185, 32), true, 32};
}

TEST(PlacementPolicy, PointerEdges)
{
    const std::vector<ScreenInfo> two{left(), right()};
    const auto pick = [&](QPointF p) {
        return PlacementPolicy::choose(two, ScreenMode::pointer, p, Notchless::draw);
    };
    EXPECT_EQ(pick({1920, 500}), Placement(PlacementShow{right()}))
        << "the shared edge belongs to the right screen";
    EXPECT_EQ(pick({1919.5, 1080}), Placement(PlacementShow{left()}))
        << "the bottom row counts too";
    EXPECT_EQ(pick({5000, 10}), Placement(PlacementShow{right()}))
        << "off every screen: the notched one";
}

TEST(PlacementPolicy, MainModeHidesOnANotchlessPrimaryEvenWithANotchElsewhere)
{
    const Placement p =
        PlacementPolicy::choose({left(), right()}, ScreenMode::main, std::nullopt, Notchless::hide);
    EXPECT_EQ(p, Placement(PlacementHide{"Left has no notch"}));
    const Placement b =
        PlacementPolicy::choose({left()}, ScreenMode::builtIn, std::nullopt, Notchless::draw);
    EXPECT_EQ(b, Placement(PlacementShow{left()}));
}

TEST(DisplayPrefs, StoredStringsMatchExactly)
{
    Defaults::useInMemoryDomain();
    struct Case
    {
        const char* key;
        QVariant stored;
        QString want;
    };
    const Case cases[] = {
        {"display.mode", "Pointer", "builtIn"}, {"display.mode", "pointer", "pointer"},
        {"display.mode", true, "builtIn"},      {"display.notchless", "HIDE", "draw"},
        {"display.notchless", "hide", "hide"},  {"display.fullscreen", QVariant(), "hidden"},
        {"display.fullscreen", "push", "push"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored.toString().toStdString());
        Defaults::standard().set(c.key, c.stored);
        const QString got = QString(c.key) == "display.mode"
                                ? DisplayPrefs::toRaw(DisplayPrefs::mode())
                            : QString(c.key) == "display.notchless"
                                ? DisplayPrefs::toRaw(DisplayPrefs::notchless())
                                : DisplayPrefs::toRaw(DisplayPrefs::fullscreen());
        EXPECT_EQ(got, c.want);
    }
    Defaults::resetStandard();
}

TEST(PanelPlacement, FrameAndDrawnNotch)
{
    EXPECT_EQ(PanelPlacement::panelFrame(QRectF(0, 0, 1512, 982)), QRectF(436, 0, 640, 384));
    EXPECT_EQ(PanelPlacement::panelFrame(QRectF(1920, 100, 1000, 800)),
              QRectF(2100, 100, 640, 384));
    ScreenInfo s = left();
    s.menuBarH = 22;
    EXPECT_EQ(PanelPlacement::notchSize(s), QSizeF(190, 24));
    s.menuBarH = 37;
    EXPECT_EQ(PanelPlacement::notchSize(s), QSizeF(190, 37));
}

TEST(PanelPlacement, UnlistedHiddenPanelIsOnlyHiddenButWanted)
{
    const QRectF expected(436, 0, 640, 384);
    PanelPlacement::Observed o{
        expected, std::nullopt, {QRectF(0, 0, 1512, 982)}, {185, 32}, {185, 32}, false, false};
    EXPECT_EQ(PanelPlacement::problems(o),
              std::vector<ShellProblem>{ShellProblem::hiddenButWanted});
    o.server = QRectF(436.8, 0.9, 640, 384);
    EXPECT_EQ(PanelPlacement::problems(o), std::vector<ShellProblem>{ShellProblem::hiddenButWanted})
        << "within a point is where it should be";
}

TEST(ShellDoctor, ByHandAndLastCheck)
{
    ShellDoctor doc;
    QSignalSpy last(&doc, &ShellDoctor::lastCheckChanged);
    doc.record("Wake", {}, "", true);
    EXPECT_TRUE(doc.log().empty());
    EXPECT_TRUE(doc.lastCheck().has_value());
    doc.record("Checked by hand", {}, "", true);
    ASSERT_EQ(doc.log().size(), 1u);
    EXPECT_EQ(doc.log().front().line(), "Checked by hand: all good");
    const QDateTime at = *doc.lastCheck();
    const int before = last.count();
    doc.setLastCheck(at);
    EXPECT_EQ(last.count(), before);
    doc.record("Unlock", {ShellProblem::misplaced, ShellProblem::wrongSize},
               "re-placed, re-ordered", false);
    EXPECT_EQ(doc.log().front().line(), "Unlock: the window moved, the window has the wrong size → "
                                        "re-placed, re-ordered — STILL WRONG");
    doc.record("Wake", {ShellProblem::misplaced}, "re-place", true);
    EXPECT_EQ(doc.log().front().line(), "Wake: the window moved → re-place — fixed");
}

TEST(Displays, OffscreenSnapshotHasThePrimaryFirst)
{
    const std::vector<ScreenInfo> screens = ScreenFacts::snapshot();
    ASSERT_FALSE(screens.empty());
    EXPECT_FALSE(screens.front().notch.has_value());
    EXPECT_GE(screens.front().menuBarH, 0);
    EXPECT_EQ(Displays::serverRect(0), std::nullopt);
    EXPECT_EQ(Displays::serverRect(-4), std::nullopt);
    EXPECT_NE(Displays::notchScreen(), nullptr);
}

} // namespace
