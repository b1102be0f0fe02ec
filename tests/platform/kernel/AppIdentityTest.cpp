#include "platform/kernel/AppIdentity.h"

#include "TestPrint.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(AppIdentity, TheApplicationIdOfTheSessionScope)
{
    struct Case
    {
        const char* name;
        const char* cgroup;
        const char* want;
    };
    const Case cases[] = {
        {"gnome_desktop_id",
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-gnome-google\\x2dchrome-4242.scope\n",
         "google-chrome"},
        {"flatpak",
         "0::/user.slice/user-1000.slice/user@1000.service/app.slice/"
         "app-flatpak-us.zoom.Zoom-77.scope\n",
         "us.zoom.Zoom"},
        {"no_launcher",
         "0::/user.slice/user@1000.service/app.slice/app-org.mozilla.firefox-9.scope",
         "org.mozilla.firefox"},
        {"service", "0::/user.slice/user@1000.service/app.slice/app-gnome-slack@1a2b.service",
         "slack"},
        {"v1_lines",
         "12:pids:/user.slice/app-kde-org.telegram.desktop-3.scope\n"
         "0::/user.slice/app-kde-org.telegram.desktop-3.scope\n",
         "org.telegram.desktop"},
        // a shell in a terminal is no terminal application
        {"terminal_child",
         "0::/user.slice/user@1000.service/app.slice/app-org.gnome.Terminal.slice/"
         "vte-spawn-0b1c.scope",
         ""},
        {"system_service", "0::/system.slice/cron.service", ""},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AppIdentity::appIdFromCgroup(QString::fromLatin1(c.cgroup)),
                  QString::fromLatin1(c.want));
    }
}

TEST(AppIdentity, LinuxKeysMapOntoTheRulesIdentifiers)
{
    struct Case
    {
        AppIdentity::Keys keys;
        const char* want;
    };
    const Case cases[] = {
        {{.exe = "zoom"}, "us.zoom.xos"},
        {{.app = "us.zoom.Zoom", .exe = "zoom"}, "us.zoom.xos"},
        {{.exe = "firefox-esr"}, "org.mozilla.firefox"},
        {{.app = "org.mozilla.firefox"}, "org.mozilla.firefox"},
        {{.exe = "chrome"}, "com.google.Chrome"},
        {{.app = "google-chrome", .exe = "chrome"}, "com.google.Chrome"},
        {{.app = "com.google.Chrome"}, "com.google.Chrome"},
        {{.exe = "Discord"}, "com.hnc.Discord"},
        // a key the table lacks: the first one found stays as it is
        {{.app = "org.gnome.SoundRecorder", .exe = "gnome-sound-recorder"},
         "org.gnome.SoundRecorder"},
        {{.exe = "pacat", .streamId = "org.example.Rec"}, "pacat"},
        {{.streamId = "org.example.Rec"}, "org.example.Rec"},
        // a later key the table has wins over an earlier one it lacks
        {{.app = "my-launcher", .exe = "firefox"}, "org.mozilla.firefox"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(AppIdentity::identifier(c.keys), QString::fromLatin1(c.want));
    }
}

TEST(AppIdentity, KeysOfAProcessFromItsProcFolder)
{
    QTemporaryDir proc;
    QDir(proc.path()).mkpath(QStringLiteral("42"));
    QDir(proc.path()).mkpath(QStringLiteral("43"));
    QFile cgroup(proc.path() + QStringLiteral("/42/cgroup"));
    ASSERT_TRUE(cgroup.open(QIODevice::WriteOnly));
    cgroup.write("0::/user.slice/app.slice/app-flatpak-com.slack.Slack-5.scope\n");
    cgroup.close();
    ASSERT_TRUE(QFile::link(QStringLiteral("/app/extra/slack/slack (deleted)"),
                            proc.path() + QStringLiteral("/42/exe")));
    // no executable link to read (another user's process): its short name
    QFile comm(proc.path() + QStringLiteral("/43/comm"));
    ASSERT_TRUE(comm.open(QIODevice::WriteOnly));
    comm.write("obs\n");
    comm.close();

    EXPECT_EQ(AppIdentity::ofProcess(42, proc.path()),
              (AppIdentity::Keys{.app = QStringLiteral("com.slack.Slack"),
                                 .exe = QStringLiteral("slack")}));
    EXPECT_EQ(AppIdentity::ofProcess(43, proc.path()),
              (AppIdentity::Keys{.exe = QStringLiteral("obs")}));
    EXPECT_EQ(AppIdentity::ofProcess(44, proc.path()), AppIdentity::Keys());
    EXPECT_EQ(AppIdentity::ofProcess(0, proc.path()), AppIdentity::Keys());
}

} // namespace
