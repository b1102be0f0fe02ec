// Which window classes name the terminals of the AI lane, and which window
// a terminal's button brings forward.
#include "platform/x11/FrontApp.h"

#include <gtest/gtest.h>

TEST(FrontApp, WindowClassTable)
{
    struct Case
    {
        const char* windowClass;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"Code", QStringLiteral("com.microsoft.VSCode")},
        {"com.mitchellh.ghostty", QStringLiteral("com.mitchellh.ghostty")},
        {"dev.warp.Warp", QStringLiteral("dev.warp.Warp-Stable")},
        {"org.wezfurlong.wezterm", QStringLiteral("com.github.wez.wezterm")},
        // matched exactly: case, instance names and other terminals give none
        {"code", std::nullopt},
        {"Gnome-terminal", std::nullopt},
        {"XTerm", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windowClass);
        EXPECT_EQ(FrontApp::identifierOfClass(QString::fromLatin1(c.windowClass)), c.want);
    }
}

TEST(FrontApp, TopmostWindowOfTheTerminal)
{
    const auto window = [](const char* cls, qint64 pid) {
        WindowList::Window w;
        w.ownerName = QString::fromLatin1(cls);
        w.ownerPID = pid;
        return w;
    };
    // bottom to top
    const std::vector<WindowList::Window> windows{window("Code", 10), window("XTerm", 20),
                                                  window("Code", 11), window("Firefox", 30),
                                                  window("org.wezfurlong.wezterm", 0)};
    EXPECT_EQ(FrontApp::topmostPID(windows, QStringLiteral("com.microsoft.VSCode")), 11);
    // a window that names no process cannot be brought forward by it
    EXPECT_EQ(FrontApp::topmostPID(windows, QStringLiteral("com.github.wez.wezterm")),
              std::nullopt);
    EXPECT_EQ(FrontApp::topmostPID(windows, QStringLiteral("com.mitchellh.ghostty")), std::nullopt);
    EXPECT_EQ(FrontApp::topmostPID({}, QStringLiteral("com.microsoft.VSCode")), std::nullopt);
}
