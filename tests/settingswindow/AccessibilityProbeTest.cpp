// The accessibility row against the accessibility bus of scripts/a11y-run,
// switched on and off.
#include "platform/audio/AudioSystem.h"
#include "platform/kernel/Cameras.h"
#include "settingswindow/NeedsRow.h"
#include "settingswindow/PermissionProbe.h"
#include "support/Until.h"
#include "ui/NoirKit.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class AccessibilityRow : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // read before the first use of the session bus in this binary
        qputenv("DBUS_SESSION_BUS_ADDRESS", qgetenv("A11Y_RUN_SESSION"));
    }
    void SetUp() override
    {
        ASSERT_FALSE(qgetenv("A11Y_RUN_SESSION").isEmpty()) << "run under scripts/a11y-run";
    }
    void TearDown() override { turn(true); }

    static void turn(bool on)
    {
        QDBusMessage set = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set.setArguments({QStringLiteral("org.a11y.Status"), QStringLiteral("IsEnabled"),
                          QVariant::fromValue(QDBusVariant(on))});
        const QDBusMessage reply = QDBusConnection::sessionBus().call(set, QDBus::Block, 5000);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    std::optional<PermissionRow> ax() const { return probe.row(QStringLiteral("ax")); }

    QTemporaryDir dev;
    Cameras cameras{{.devDir = dev.path(), .procRoot = dev.path(), .udevData = dev.path()}};
    PermissionProbe probe{PermissionSources::system(
        {.systemBus = [] { return QDBusConnection(QStringLiteral("no bus")); },
         .cameras = &cameras,
         .audio = nullptr,
         .calendar = [] { return CalendarModel::Access::notAsked; },
         .speechModel = [] { return false; }})};
};

TEST_F(AccessibilityRow, ReadsTheDesktopSwitchOnAndOff)
{
    probe.refresh();
    ASSERT_TRUE(until([&] { return probe.answered(QStringLiteral("ax")); }));
    ASSERT_TRUE(ax());
    EXPECT_EQ(ax()->state, PermissionState::granted);
    EXPECT_EQ(NeedsRow::chipText(*ax()), QStringLiteral("Accessibility · Allowed"));
    EXPECT_EQ(ax()->dot(), IOS::green());
    EXPECT_EQ(ax()->tooltip(), QStringLiteral("Hanging up calls, typing answers back"));

    turn(false);
    probe.refresh();
    ASSERT_TRUE(until([&] { return ax()->state == PermissionState::refused; }));
    EXPECT_EQ(NeedsRow::chipText(*ax()), QStringLiteral("Accessibility · Not yet"));
    EXPECT_EQ(ax()->dot(), IOS::orange());
    EXPECT_EQ(ax()->status, QStringLiteral("accessibility is off on this computer"));
    EXPECT_EQ(ax()->tooltip(), ax()->status);
}

} // namespace
