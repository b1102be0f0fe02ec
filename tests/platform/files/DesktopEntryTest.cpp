// The login entry: what is written for awkward program paths, how it reads
// back, and which entries count as starting this program; and which
// installed music player opens when none runs.
#include "platform/files/DesktopEntry.h"

#include "support/DesktopFolders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class Autostart : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_saved); }

    static QString read()
    {
        QFile file(DesktopEntry::autostartPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static void write(const QString& text)
    {
        QDir().mkpath(QFileInfo(DesktopEntry::autostartPath()).absolutePath());
        QFile file(DesktopEntry::autostartPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    QTemporaryDir m_dir;
    QByteArray m_saved;
};

TEST_F(Autostart, LivesInTheConfigFolder)
{
    EXPECT_EQ(DesktopEntry::autostartPath(),
              m_dir.path() + QStringLiteral("/autostart/com.pendrel.tamrish.desktop"));
}

TEST_F(Autostart, AwkwardPathRoundTrips)
{
    const QString program = QStringLiteral("/opt/My Apps/\"quoted\" $HOME\\bin/100%/ombry");
    ASSERT_TRUE(DesktopEntry::registerAutostart(program));
    const QString text = read();
    EXPECT_TRUE(text.contains(QStringLiteral("Type=Application\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Name=Ombry\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Icon=com.pendrel.tamrish\n")));
    // quoted and escaped, then the string escapes, then the field codes
    EXPECT_TRUE(text.contains(QStringLiteral(
        "Exec=\"/opt/My Apps/\\\\\"quoted\\\\\" \\\\$HOME\\\\\\\\bin/100%%/ombry\"\n")))
        << text.toStdString();
    const int line = int(text.indexOf(QStringLiteral("Exec=")));
    const QString exec = text.mid(line + 5).section(u'\n', 0, 0);
    EXPECT_EQ(DesktopEntry::execProgram(exec), program);
    EXPECT_TRUE(DesktopEntry::autostartEnabled(program));
}

TEST_F(Autostart, StatusFollowsRegisterAndUnregister)
{
    const QString program = QStringLiteral("/usr/bin/ombry");
    EXPECT_FALSE(DesktopEntry::autostartEnabled(program));
    ASSERT_TRUE(DesktopEntry::registerAutostart(program));
    EXPECT_TRUE(DesktopEntry::autostartEnabled(program));
    EXPECT_TRUE(DesktopEntry::unregisterAutostart());
    EXPECT_FALSE(QFile::exists(DesktopEntry::autostartPath()));
    EXPECT_FALSE(DesktopEntry::autostartEnabled(program));
    EXPECT_TRUE(DesktopEntry::unregisterAutostart()); // nothing left to remove
}

TEST_F(Autostart, EntriesThatDoNotStartThisProgramReadOff)
{
    const QString program = QStringLiteral("/usr/bin/ombry");
    struct Case
    {
        const char* name;
        const char* text;
        bool on;
    };
    const Case cases[] = {
        {"plain", "[Desktop Entry]\nType=Application\nExec=/usr/bin/ombry\n", true},
        {"hidden", "[Desktop Entry]\nType=Application\nHidden=true\nExec=/usr/bin/ombry\n", false},
        {"switched_off",
         "[Desktop Entry]\nExec=\"/usr/bin/ombry\"\nX-GNOME-Autostart-enabled=false\n", false},
        {"another_program", "[Desktop Entry]\nExec=/usr/bin/other --ombry\n", false},
        {"other_group_only", "[Other]\nExec=/usr/bin/ombry\n", false},
        {"unclosed_quote", "[Desktop Entry]\nExec=\"/usr/bin/ombry\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(QString::fromUtf8(c.text));
        EXPECT_EQ(DesktopEntry::autostartEnabled(program), c.on);
    }
}

TEST_F(Autostart, ControlCharactersWriteNothing)
{
    for (const QString& program :
         {QStringLiteral("/opt/a\nb/ombry"), QStringLiteral("/opt/tab\there/ombry")}) {
        EXPECT_FALSE(DesktopEntry::execValue(program));
        EXPECT_FALSE(DesktopEntry::registerAutostart(program));
        EXPECT_FALSE(QFile::exists(DesktopEntry::autostartPath()));
    }
}

TEST(MusicPlayer, TheDesktopsDefaultElseTheFirstPlayerElseNone)
{
    DesktopFolders desktop;
    EXPECT_EQ(DesktopEntry::musicPlayer(), QString()) << "none installed";
    desktop.install(QStringLiteral("org.example.Viewer"), QStringLiteral("viewer"),
                    QStringLiteral("Categories=Graphics;Viewer;\n"));
    desktop.install(QStringLiteral("org.example.Hidden"), QStringLiteral("hidden"),
                    QStringLiteral("Categories=AudioVideo;Audio;Player;\nNoDisplay=true\n"));
    EXPECT_EQ(DesktopEntry::musicPlayer(), QString()) << "no shown player";
    desktop.install(QStringLiteral("org.example.Tunes"), QStringLiteral("tunes %U"),
                    QStringLiteral("Categories=AudioVideo;Audio;Player;\n"));
    desktop.install(QStringLiteral("org.example.Banjo"), QStringLiteral("banjo"),
                    QStringLiteral("Categories=Audio;Player;\n"));
    EXPECT_EQ(DesktopEntry::musicPlayer(), QStringLiteral("org.example.Banjo")) << "first by id";
    desktop.setDefault(QStringLiteral("audio/flac"), QStringLiteral("org.example.Tunes"));
    EXPECT_EQ(DesktopEntry::musicPlayer(), QStringLiteral("org.example.Tunes")) << "the default";
    desktop.setDefault(QStringLiteral("audio/flac"), QStringLiteral("org.example.Gone"));
    EXPECT_EQ(DesktopEntry::musicPlayer(), QStringLiteral("org.example.Banjo"))
        << "a default not installed";
}

} // namespace
