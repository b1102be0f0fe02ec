#include "base/Paths.h"
#include "platform/dbus/A11yBus.h"
#include "platform/dbus/AtSpiTree.h"
#include "platform/x11/ClientWindows.h"
#include "privacy/HangUpAX.h"
#include "support/ChildApp.h"

#include <QFile>
#include <QFuture>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Run whole under scripts/a11y-run: a private X server with a window manager
// and a private session bus with the accessibility bus switched on. The call
// app is tests/privacy/HangUpWindow.cpp, found through HANGUP_WINDOW.
namespace {

using Outcome = HangUpRules::Outcome;

constexpr int kWaitMs = ChildApp::waitMs;

// The test's own call app, a process of its own on the test's X server.
class CallApp : public ChildApp
{
public:
    explicit CallApp(const QString& mode)
        : ChildApp(qEnvironmentVariable("HANGUP_WINDOW"), {mode})
    {}

    // Waits until its window is on the accessibility bus and managed on screen.
    bool ready(const QString& title)
    {
        if (!said(QStringLiteral("shown")))
            return false;
        const std::unique_ptr<A11yTree> tree = AtSpiTree::open(A11yBus::address(), pid());
        const bool onBus = QTest::qWaitFor(
            [&] {
                for (const A11yTree::Window& window : tree->windows()) {
                    if (window.title == title)
                        return true;
                }
                return false;
            },
            kWaitMs);
        return onBus && QTest::qWaitFor(
                            [&] { return ClientWindows::find(pid(), title).has_value(); }, kWaitMs);
    }
};

// The window the window manager says is active.
std::optional<quint32> activeWindow()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    std::optional<quint32> out;
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return out;
    }
    const char name[] = "_NET_ACTIVE_WINDOW";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_property_reply_t* p =
        atom ? xcb_get_property_reply(
                   c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1), nullptr)
             : nullptr;
    if (p && xcb_get_property_value_length(p) == 4)
        out = *static_cast<const quint32*>(xcb_get_property_value(p));
    std::free(p);
    std::free(atom);
    xcb_disconnect(c);
    return out;
}

class HangUpBus : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Read before the first use of the session bus in this binary.
        qputenv("DBUS_SESSION_BUS_ADDRESS", qgetenv("A11Y_RUN_SESSION"));
    }
    void SetUp() override
    {
        ASSERT_FALSE(qgetenv("A11Y_RUN_SESSION").isEmpty()) << "run under scripts/a11y-run";
        ASSERT_FALSE(qgetenv("HANGUP_WINDOW").isEmpty()) << "the call app's path";
        QFile::remove(report());
    }

    static QString report() { return HangUpAX::reportPath(Paths::logsDir()); }

    // The walk as the call bar runs it: on the thread pool.
    static Outcome hangUp(qint32 pid, const QString& bundle)
    {
        QFuture<Outcome> walk = QtConcurrent::run(
            [pid, bundle] { return HangUpAX::run(pid, bundle, true, QStringLiteral("Call")); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return walk.isFinished(); }, kWaitMs));
        return walk.isFinished() ? walk.result() : Outcome::notFound;
    }
};

TEST_F(HangUpBus, PressesLeaveCallAndNeverEndForAll)
{
    CallApp app(QStringLiteral("buttons"));
    ASSERT_TRUE(app.ready(QStringLiteral("Voice call"))) << app.output().toStdString();
    EXPECT_EQ(hangUp(app.pid(), QStringLiteral("com.microsoft.teams2")), Outcome::pressed);
    EXPECT_TRUE(app.said(QStringLiteral("pressed Leave call")));
    ASSERT_TRUE(app.quit());
    EXPECT_FALSE(app.output().contains(QStringLiteral("pressed End meeting for all")))
        << app.output().toStdString();
    EXPECT_FALSE(QFile::exists(report()));
}

TEST_F(HangUpBus, NoControlGivesNotFoundAndAPrivateReport)
{
    CallApp app(QStringLiteral("none"));
    ASSERT_TRUE(app.ready(QStringLiteral("Voice call"))) << app.output().toStdString();
    EXPECT_EQ(hangUp(app.pid(), QStringLiteral("com.microsoft.teams2")), Outcome::notFound);

    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(report()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    QFile file(report());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("window \"Voice call\"")))
        << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("  AXButton \"Mute\"")))
        << lines.join('\n').toStdString();
    ASSERT_TRUE(app.quit());
    EXPECT_FALSE(app.output().contains(QStringLiteral("pressed")));
}

TEST_F(HangUpBus, ZoomMeetingWindowIsClosedThroughTheWindowManager)
{
    CallApp app(QStringLiteral("zoom"));
    ASSERT_TRUE(app.ready(QStringLiteral("Zoom Meeting"))) << app.output().toStdString();
    // Closed, asking nothing: the meeting window is gone, so the meeting ended.
    EXPECT_EQ(hangUp(app.pid(), QStringLiteral("us.zoom.xos")), Outcome::pressed);
    EXPECT_TRUE(app.said(QStringLiteral("closed")));
}

TEST_F(HangUpBus, ActivationBringsTheCallAppsWindowForward)
{
    CallApp call(QStringLiteral("none"));
    ASSERT_TRUE(call.ready(QStringLiteral("Voice call")));
    const std::optional<quint32> window = ClientWindows::find(call.pid());
    ASSERT_TRUE(window);
    CallApp other(QStringLiteral("zoom"));
    ASSERT_TRUE(other.ready(QStringLiteral("Zoom Meeting")));
    const std::optional<quint32> otherWindow = ClientWindows::find(other.pid());
    ASSERT_TRUE(otherWindow);
    ASSERT_TRUE(ClientWindows::activate(other.pid()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == otherWindow; }, kWaitMs));

    EXPECT_TRUE(ClientWindows::activate(call.pid()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return activeWindow() == window; }, kWaitMs));
    EXPECT_FALSE(ClientWindows::activate(1)); // no window of that process
}

TEST_F(HangUpBus, AnAppOffTheBusHasNoWindows)
{
    EXPECT_TRUE(AtSpiTree::open(A11yBus::address(), 1)->windows().empty());
    EXPECT_TRUE(
        AtSpiTree::open(QString(), qint32(QCoreApplication::applicationPid()))->windows().empty());
}

} // namespace
