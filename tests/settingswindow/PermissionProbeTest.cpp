// The permission rows read from this desktop's services: cameras in folders
// of the test's own, BlueZ on a private system bus, the calendar's access,
// and the chips a page shows for them.
#include "settingswindow/PermissionProbe.h"

#include "ProbeRig.h"
#include "fakes/FakeAudioSystem.h"
#include "fakes/FakeBlueZ.h"
#include "platform/kernel/Cameras.h"
#include "settingswindow/NeedsRow.h"
#include "settingswindow/PageView.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindow.h"
#include "support/Until.h"
#include "ui/NoirKit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString chip(const std::optional<PermissionRow>& row)
{
    return row ? NeedsRow::chipText(*row) : QStringLiteral("(no row)");
}

// The system's sources on the services given, the others harmless.
PermissionSources::Options options()
{
    static FakeAudioSystem audio;
    return {.sessionBus = [] { return QDBusConnection(QStringLiteral("no bus")); },
            .systemBus = [] { return QDBusConnection(QStringLiteral("no bus")); },
            .audio = &audio,
            .calendar = [] { return CalendarModel::Access::notAsked; },
            .speechModel = [] { return false; }};
}

TEST(PermissionProbe, CamerasAreReadFromTheirNodesWithTheAccessCheckGiven)
{
    struct Case
    {
        const char* name;
        const char* node; // what video0 is: "file", "dangling" or none
        bool accessible;  // the injected access check's answer
        PermissionState want;
        const char* chip;
        QColor dot;
    };
    const Case cases[] = {
        {"readable_and_writable", "file", true, PermissionState::granted, "Camera · Allowed",
         IOS::green()},
        {"present_but_refused", "file", false, PermissionState::refused, "Camera · Not yet",
         IOS::orange()},
        {"cannot_be_opened", "dangling", true, PermissionState::refused, "Camera · Not yet",
         IOS::orange()},
        {"absent", nullptr, true, PermissionState::notAvailable,
         "Camera · Not available on this system", IOS::gray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dev;
        ASSERT_TRUE(dev.isValid());
        const QString video0 = dev.path() + QStringLiteral("/video0");
        if (c.node && QByteArray(c.node) == "file") {
            QFile f(video0);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        } else if (c.node) {
            ASSERT_TRUE(QFile::link(dev.path() + QStringLiteral("/gone"), video0));
        }
        // a metadata node beside it is no camera and never counts
        QFile meta(dev.path() + QStringLiteral("/video1"));
        ASSERT_TRUE(meta.open(QIODevice::WriteOnly));
        meta.close();
        Cameras cameras({.devDir = dev.path(),
                         .procRoot = dev.path(),
                         .udevData = dev.path(),
                         .query = [video0 = QFileInfo(video0).fileName()](int fd) {
                             const QString path =
                                 QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
                             return std::optional(path.endsWith(video0));
                         }});
        PermissionSources::Options o = options();
        o.cameras = &cameras;
        o.accessible = [&c](const QString&) { return c.accessible; };
        PermissionProbe probe(PermissionSources::system(o));
        const std::optional<PermissionRow> row = probe.row(QStringLiteral("cam"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->state, c.want);
        EXPECT_EQ(chip(row), QString::fromUtf8(c.chip));
        EXPECT_EQ(row->dot(), c.dot);
        EXPECT_EQ(row->ok, c.want == PermissionState::granted);
    }
}

TEST(PermissionProbe, TheRowsSayWhatThisComputerAllowsInWordsAndDots)
{
    using A = CalendarModel::Access;
    struct Case
    {
        const char* name;
        A access;
        const char* status;
        const char* chip;
        QColor dot;
    };
    const Case cases[] = {
        {"not_asked", A::notAsked, "Not asked yet", "Calendars · Not yet", IOS::orange()},
        {"granted", A::granted, "Allowed", "Calendars · Allowed", IOS::green()},
        {"add_only", A::writeOnly, "Add-only (needs full access)", "Calendars · Not yet",
         IOS::orange()},
        {"denied", A::denied, "Not allowed", "Calendars · Not yet", IOS::orange()},
        {"restricted", A::restricted, "Restricted", "Calendars · Not yet", IOS::orange()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* sources = new FakeSources;
        sources->calendarAccess = c.access;
        PermissionProbe probe{std::unique_ptr<PermissionSources>(sources)};
        const std::optional<PermissionRow> row = probe.row(QStringLiteral("cal"));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->status, QString::fromUtf8(c.status));
        EXPECT_EQ(chip(row), QString::fromUtf8(c.chip));
        EXPECT_EQ(row->dot(), c.dot);
        EXPECT_EQ(row->tooltip(), row->ok ? row->use : row->status);
    }

    // what Linux grants to every program is never shown as granted
    PermissionProbe probe{std::make_unique<FakeSources>()};
    for (const char* id : {"auto", "screen", "loc", "net"}) {
        SCOPED_TRACE(id);
        const std::optional<PermissionRow> row = probe.row(QString::fromLatin1(id));
        ASSERT_TRUE(row);
        EXPECT_FALSE(row->ok);
        EXPECT_TRUE(row->usable());
        EXPECT_TRUE(chip(row).endsWith(QStringLiteral(" · Not needed on Linux")));
        EXPECT_EQ(row->dot(), IOS::gray());
        EXPECT_EQ(row->tooltip(), row->use) << "no settings page to open";
    }
    const std::optional<PermissionRow> motion = probe.row(QStringLiteral("motion"));
    EXPECT_EQ(chip(motion), QStringLiteral("Motion · Not available on this system"));
    EXPECT_FALSE(probe.usable(QStringLiteral("motion")));
    EXPECT_EQ(probe.rows().size(), 11);
}

TEST(NeedsRow, ChipsFollowThePagesOrderOnceEveryRowHasAnswered)
{
    auto* sources = new FakeSources;
    sources->accessibilityOn = false;
    PermissionProbe probe{std::unique_ptr<PermissionSources>(sources)};
    NeedsRow row(SettingsPage::screen, probe);
    EXPECT_TRUE(row.rows().isEmpty()) << "no chips before the first answers";
    probe.refresh();
    ASSERT_TRUE(until([&] { return !row.rows().isEmpty(); }));
    QStringList chips;
    for (const PermissionRow& r : row.rows())
        chips << NeedsRow::chipText(r);
    EXPECT_EQ(chips, (QStringList{QStringLiteral("Screen & System Audio Recording · Not needed on "
                                                 "Linux"),
                                  QStringLiteral("Accessibility · Not yet")}));
    EXPECT_EQ(row.rows().at(1).tooltip(), QStringLiteral("accessibility is off on this computer"));
}

// BlueZ on a bus of the test's own.
class Bluetooth : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(daemon.start());
        bluez = std::make_unique<FakeBlueZ>(daemon.address());
        ASSERT_TRUE(bluez->ok());
    }
    void TearDown() override
    {
        if (bluez)
            bluez->release();
        QDBusConnection::disconnectFromBus(QStringLiteral("probe-system"));
    }

    std::unique_ptr<PermissionSources> sources()
    {
        PermissionSources::Options o = options();
        const QString address = daemon.address();
        o.systemBus = [address] {
            return QDBusConnection::connectToBus(address, QStringLiteral("probe-system"));
        };
        return PermissionSources::system(o);
    }

    PrivateBusDaemon daemon;
    std::unique_ptr<FakeBlueZ> bluez;
};

TEST_F(Bluetooth, AnAdapterMeansNothingToAskForAndNoneMeansNotAvailable)
{
    PermissionProbe probe(sources());
    bluez->adapter = true;
    probe.refresh();
    ASSERT_TRUE(until([&] { return probe.answered(QStringLiteral("bt")); }));
    EXPECT_EQ(chip(probe.row(QStringLiteral("bt"))),
              QStringLiteral("Bluetooth · Not needed on Linux"));
    EXPECT_TRUE(probe.usable(QStringLiteral("bt")));

    bluez->adapter = false;
    const int asked = bluez->asked;
    probe.refresh();
    ASSERT_TRUE(until([&] { return bluez->asked > asked && !probe.usable(QStringLiteral("bt")); }));
    EXPECT_EQ(chip(probe.row(QStringLiteral("bt"))),
              QStringLiteral("Bluetooth · Not available on this system"));
    EXPECT_EQ(probe.row(QStringLiteral("bt"))->dot(), IOS::gray());
}

TEST_F(Bluetooth, AHeldAnswerNeverHoldsTheWindowAndEndsAsNotAvailable)
{
    PermissionProbe probe(sources());
    PermissionProbe::replaceShared(&probe);
    bluez->adapter = true;
    bluez->hold = true;

    SettingsWindow::shared().show(SettingsPage::nearby);
    // show() came back while BlueZ still holds its answer
    EXPECT_FALSE(probe.answered(QStringLiteral("bt")));
    auto* needs = SettingsWindow::shared().view()->pageView()->findChild<NeedsRow*>();
    ASSERT_NE(needs, nullptr);
    EXPECT_TRUE(needs->rows().isEmpty());

    ASSERT_TRUE(until([&] { return !needs->rows().isEmpty(); }));
    EXPECT_TRUE(until([&] { return bluez->held() == 1; })) << "BlueZ never got the question";
    EXPECT_EQ(NeedsRow::chipText(needs->rows().at(0)),
              QStringLiteral("Bluetooth · Not available on this system"));
    EXPECT_EQ(NeedsRow::chipText(needs->rows().at(1)),
              QStringLiteral("Local Network · Not needed on Linux"));
    SettingsWindow::shared().window()->hide();
    PermissionProbe::replaceShared(nullptr);
}

} // namespace
