#include "platform/dbus/A11yBus.h"

#include <gtest/gtest.h>

// Run whole under scripts/a11y-run, which switches the desktop's accessibility
// on in a private session bus.
class A11yBusTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Read before the first use of the session bus in this binary.
        qputenv("DBUS_SESSION_BUS_ADDRESS", qgetenv("A11Y_RUN_SESSION"));
    }
};

TEST_F(A11yBusTest, ReadsTheSwitchAndTheBusAddress)
{
    ASSERT_FALSE(qgetenv("A11Y_RUN_SESSION").isEmpty()) << "run under scripts/a11y-run";
    EXPECT_TRUE(A11yBus::enabled());
    EXPECT_TRUE(A11yBus::address().startsWith(QStringLiteral("unix:")));
}
