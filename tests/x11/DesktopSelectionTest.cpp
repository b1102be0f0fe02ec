#include "platform/x11/DesktopSelection.h"

#include "../support/ChildApp.h"
#include "../support/Until.h"
#include "Tovo/lens/LensSource.h"

#include <gtest/gtest.h>

#include <variant>

// The lens's text as another client offers it on the X server: its PRIMARY
// selection first, else its clipboard. The owner is tests/Tovo/GrabWindow.cpp,
// found through GRAB_WINDOW.
namespace {

class DesktopSelectionOwner : public ChildApp
{
public:
    DesktopSelectionOwner()
        : ChildApp(qEnvironmentVariable("GRAB_WINDOW"), {QStringLiteral("Selection owner")})
    {}

    bool run(const QString& command)
    {
        send(command);
        return said(QStringLiteral("done ") + command);
    }
};

QString printed(const LensRead& read)
{
    if (const auto* text = std::get_if<QString>(&read))
        return QLatin1Char('"') + *text + QLatin1Char('"');
    return std::get<LensReadError>(read) == LensReadError::nothing ? QStringLiteral("nothing")
                                                                   : QStringLiteral("denied");
}

struct Case
{
    const char* name;
    QStringList commands; // what the owner does first
    LensRead want;
};

TEST(DesktopSelection, LensReadsPrimaryThenClipboard)
{
    DesktopSelectionOwner owner;
    ASSERT_TRUE(owner.said(QStringLiteral("shown")));
    SystemLensSource source(DesktopSelection::system());
    const Case cases[] = {
        {"primary_wins_over_clipboard",
         {QStringLiteral("clipboard copied earlier"), QStringLiteral("primary see f27-c3 soon")},
         QStringLiteral("see f27-c3 soon")},
        {"blank_primary_gives_way",
         {QStringLiteral("clipboard copied earlier"), QStringLiteral("primary    ")},
         QStringLiteral("copied earlier")},
        {"no_primary_reads_clipboard",
         {QStringLiteral("clipboard 03 000 000"), QStringLiteral("drop-primary")},
         QStringLiteral("03 000 000")},
        {"blank_clipboard_is_read_as_is",
         {QStringLiteral("clipboard   "), QStringLiteral("drop-primary")},
         QStringLiteral("  ")},
        {"neither_gives_nothing",
         {QStringLiteral("drop-primary"), QStringLiteral("drop-clipboard")},
         LensReadError::nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& command : c.commands)
            ASSERT_TRUE(owner.run(command)) << qPrintable(command);
        // this process learns of a new owner from the server's events: wait for them
        LensRead got = LensReadError::denied;
        until([&] { return (got = source.read()) == c.want; }, ChildApp::waitMs);
        EXPECT_EQ(printed(got), printed(c.want));
    }
}

TEST(DesktopSelection, PrimaryOfAnotherClient)
{
    DesktopSelectionOwner owner;
    ASSERT_TRUE(owner.said(QStringLiteral("shown")));
    ASSERT_TRUE(owner.run(QStringLiteral("primary Tarek Pseudo")));
    DesktopSelection& selection = DesktopSelection::system();
    EXPECT_TRUE(until([&] { return selection.primary() == QStringLiteral("Tarek Pseudo"); },
                      ChildApp::waitMs));
    ASSERT_TRUE(owner.run(QStringLiteral("drop-primary")));
    EXPECT_TRUE(until([&] { return !selection.primary(); }, ChildApp::waitMs));
    // the owner's end takes its selection with it
    ASSERT_TRUE(owner.run(QStringLiteral("primary going away")));
    ASSERT_TRUE(until([&] { return selection.primary() == QStringLiteral("going away"); },
                      ChildApp::waitMs));
    EXPECT_TRUE(owner.quit());
    EXPECT_TRUE(until([&] { return !selection.primary(); }, ChildApp::waitMs));
}

} // namespace
