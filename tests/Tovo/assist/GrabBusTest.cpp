#include "Tovo/assist/Grab.h"
#include "Tovo/assist/Inserter.h"
#include "platform/dbus/FocusText.h"
#include "platform/x11/ClientWindows.h"
#include "support/ChildApp.h"

#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

// Run whole under scripts/a11y-run: a private X server with a window manager
// and a private session bus with the accessibility bus switched on. The app
// written into is tests/Tovo/GrabWindow.cpp, found through GRAB_WINDOW.
namespace {

constexpr int kWaitMs = ChildApp::waitMs;

class App : public ChildApp
{
public:
    explicit App(const QStringList& args)
        : ChildApp(qEnvironmentVariable("GRAB_WINDOW"), args)
    {}

    bool run(const QString& command)
    {
        send(command);
        return said(QStringLiteral("done ") + command);
    }
    // The value the app printed after `key ` for the last `show-<key>`.
    QString show(const QString& key)
    {
        const qsizetype from = output().size();
        if (!run(QStringLiteral("show-") + key))
            return QStringLiteral("(no answer)");
        const QString prefix = key + QLatin1Char(' ');
        for (const QString& line : output().mid(from).split(QLatin1Char('\n'))) {
            if (line.startsWith(prefix))
                return QUrl::fromPercentEncoding(line.mid(prefix.size()).toUtf8());
        }
        return QStringLiteral("(no line)");
    }

    // Its window is managed, active and its focus on the accessibility bus.
    bool front(const QString& title)
    {
        if (!said(QStringLiteral("shown")))
            return false;
        if (!QTest::qWaitFor([&] { return ClientWindows::find(pid(), title).has_value(); },
                             kWaitMs))
            return false;
        ClientWindows::activate(pid());
        return QTest::qWaitFor(
            [&] {
                const auto focus = FocusText::system().focused();
                return FocusText::system().frontPid() == pid() && focus && focus->pid == pid();
            },
            kWaitMs);
    }
};

class GrabBus : public testing::Test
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
        ASSERT_FALSE(qgetenv("GRAB_WINDOW").isEmpty()) << "the test app's path";
    }

    // Waits for the focus to settle on what the app was told to focus.
    static Grab::Selection grabWhen(const std::function<bool(const Grab::Selection&)>& done)
    {
        Grab::Selection got;
        const bool settled = QTest::qWaitFor(
            [&] {
                got = Grab::selection();
                return done(got);
            },
            kWaitMs);
        EXPECT_TRUE(settled) << "the focus never settled";
        return got;
    }
    static std::optional<QString> insert(const QString& text, const Grab::Target& target)
    {
        return Inserter::insert(FocusText::system(), text, target, true, false);
    }
};

TEST_F(GrabBus, ReadsTheSelectionAndWritesItBackWithoutAKey)
{
    App app({QStringLiteral("Draft target")});
    ASSERT_TRUE(app.front(QStringLiteral("Draft target"))) << app.output().toStdString();
    App primary({QStringLiteral("--primary"), QStringLiteral("words of another client")});
    ASSERT_TRUE(primary.said(QStringLiteral("owning")));
    ASSERT_TRUE(FocusText::system().trusted());

    ASSERT_TRUE(app.run(QStringLiteral("select-blanks")));
    // a selection there, of blanks only
    const Grab::Selection blanks = grabWhen([](const Grab::Selection& s) {
        return s.target && FocusText::system().selectedText(*s.target).has_value();
    });
    ASSERT_TRUE(blanks.target);
    EXPECT_EQ(blanks.target->pid, app.pid());
    EXPECT_EQ(blanks.text, std::nullopt);

    ASSERT_TRUE(app.run(QStringLiteral("select-words")));
    const Grab::Selection words =
        grabWhen([](const Grab::Selection& s) { return s.text.has_value(); });
    EXPECT_EQ(words.text, QStringLiteral("brave new"));
    ASSERT_TRUE(words.target);
    EXPECT_EQ(words.target->pid, app.pid());

    EXPECT_EQ(insert(QStringLiteral("très chère\nlune"), *words.target), std::nullopt);
    EXPECT_EQ(app.show(QStringLiteral("text")), QStringLiteral("Hello très chère\nlune world"));
    EXPECT_EQ(app.show(QStringLiteral("keys")), QStringLiteral("0"));
}

TEST_F(GrabBus, RefusesPasswordsAnotherFrontAppAndObjectsWithoutEditableText)
{
    App app({QStringLiteral("Draft target")});
    ASSERT_TRUE(app.front(QStringLiteral("Draft target"))) << app.output().toStdString();

    ASSERT_TRUE(app.run(QStringLiteral("focus-password")));
    const Grab::Selection password = grabWhen([](const Grab::Selection& s) {
        return s.target && FocusText::system().isPassword(*s.target);
    });
    ASSERT_TRUE(password.target);
    EXPECT_EQ(insert(QStringLiteral("x"), *password.target), Inserter::kSecureInput);
    EXPECT_EQ(app.show(QStringLiteral("password")), QStringLiteral("hunter2"));

    ASSERT_TRUE(app.run(QStringLiteral("focus-button")));
    const Grab::Selection button = grabWhen([](const Grab::Selection& s) {
        return s.target && !FocusText::system().isPassword(*s.target) &&
               FocusText::system().selectedText(*s.target) == std::nullopt;
    });
    ASSERT_TRUE(button.target);
    EXPECT_EQ(insert(QStringLiteral("hello"), *button.target), Inserter::kUseCopy);

    ASSERT_TRUE(app.run(QStringLiteral("select-words")));
    const Grab::Selection words =
        grabWhen([](const Grab::Selection& s) { return s.text.has_value(); });
    ASSERT_TRUE(words.target);
    App other({QStringLiteral("Other app")});
    ASSERT_TRUE(other.front(QStringLiteral("Other app"))) << other.output().toStdString();
    EXPECT_EQ(insert(QStringLiteral("hello"), *words.target), Inserter::kNotInFront);
    EXPECT_EQ(app.show(QStringLiteral("text")), QStringLiteral("Hello brave new world"));
    EXPECT_EQ(app.show(QStringLiteral("keys")), QStringLiteral("0"));
}

} // namespace
