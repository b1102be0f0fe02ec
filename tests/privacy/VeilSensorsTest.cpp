#include "privacy/VeilSensors.h"

#include "VeilPrint.h"
#include "fakes/FakeWorkQueue.h"
#include "privacy/VeilSenseRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(VeilSenseRules, MeetingAppsByIdentifierAndHelperPrefix)
{
    struct Case
    {
        const char* id;
        std::optional<QString> want;
    };
    const Case cases[] = {
        {"us.zoom", "Zoom"},
        {"us.zoom.xos", "Zoom"},
        {"com.google.Chrome.helper", "Chrome"},
        {"com.apple.WebKit.GPU", "Safari"},
        {"com.microsoft.teams2", "Teams"},
        {"com.cisco.webexmeetingsapp", "Webex"},
        {"us.zoomer", std::nullopt},
        {"US.ZOOM", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(VeilSenseRules::meetingApp(QString::fromLatin1(c.id)), c.want);
    }
}

// A monitor's base block: vendor DEL, product 0xA07A, serial 0x30314C53,
// named "DELL U2412M".
QByteArray dellEdid()
{
    return QByteArray::fromHex("00ffffffffffff0010ac7aa0534c3130"
                               "0c17010380342078eaee95a3544c9926"
                               "0f5054a54b00714f8180d1c001010101"
                               "010101010101283c80a070b023403020"
                               "360006442100001a000000ff00353944"
                               "4a5032374b304c31530a000000fc0044"
                               "454c4c2055323431324d0a20000000fd"
                               "00323d1e5311000a20202020202000aa");
}

TEST(VeilSensorsEdid, IdAndNameFromARealBlock)
{
    const QByteArray edid = dellEdid();
    ASSERT_EQ(edid.size(), 128);
    EXPECT_EQ(VeilSensors::edidId(edid), QStringLiteral("4268-41082-808537171"));
    EXPECT_EQ(VeilSensors::edidName(edid), QStringLiteral("DELL U2412M"));
    EXPECT_EQ(VeilSensors::edidId(edid.left(15)), QString());
    EXPECT_EQ(VeilSensors::edidName(edid.left(100)), QString());
}

// An EDID with the given numbers and no name.
QByteArray edidOf(quint16 vendor, quint16 product, quint32 serial)
{
    QByteArray e(128, '\0');
    e[8] = char(vendor >> 8);
    e[9] = char(vendor);
    e[10] = char(product);
    e[11] = char(product >> 8);
    for (int i = 0; i < 4; ++i)
        e[12 + i] = char(serial >> (8 * i));
    return e;
}

DisplayFact output(quint32 id, quint32 crtc, int x, QByteArray edid = {}, QString screen = {},
                   bool builtin = false)
{
    return {.output = id,
            .crtc = crtc,
            .geometry = QRect(x, 0, 1920, 1080),
            .edid = std::move(edid),
            .screenName = std::move(screen),
            .builtin = builtin};
}

TEST(VeilSensorsDisplays, ReasonsFromOutputs)
{
    const QByteArray same = edidOf(1, 2, 3);
    struct Case
    {
        const char* name;
        DisplayFacts facts;
        VeilReasons want;
    };
    DisplayFacts seventeen;
    for (quint32 i = 0; i < 16; ++i)
        seventeen.push_back(output(100 + i, 200 + i, int(i) * 2000, {}, {}, true));
    seventeen.push_back(output(99, 99, 99'000, same, QStringLiteral("Late")));
    const Case cases[] = {
        {"builtin_alone_gives_nothing", {output(1, 10, 0, dellEdid(), {}, true)}, {}},
        {"mirror_set_with_the_builtin",
         {output(1, 10, 0, {}, {}, true), output(2, 10, 0, same)},
         {VeilReason::mirroring()}},
        {"same_geometry_is_a_mirror",
         {output(1, 10, 0, {}, {}, true), output(2, 11, 0, same)},
         {VeilReason::mirroring()}},
        {"external_named_by_edid",
         {output(1, 10, 0, {}, {}, true), output(2, 11, 1920, dellEdid(), QStringLiteral("Q"))},
         {VeilReason::untrustedDisplay("4268-41082-808537171", "DELL U2412M")}},
        {"twins_with_one_name_are_one",
         {output(2, 11, 0, same, "Desk"), output(3, 12, 1920, same, "Desk")},
         {VeilReason::untrustedDisplay("1-2-3", "Desk")}},
        {"twins_with_two_names_are_two",
         {output(2, 11, 0, same, "Left"), output(3, 12, 1920, same, "Right")},
         {VeilReason::untrustedDisplay("1-2-3", "Left"),
          VeilReason::untrustedDisplay("1-2-3", "Right")}},
        {"no_name_gives_the_output_id",
         {output(77, 11, 0, same)},
         {VeilReason::untrustedDisplay("1-2-3", "display 77")}},
        {"seventeenth_output_ignored", seventeen, {}},
        {"virtual_screen_skipped",
         {DisplayFact{.output = 5, .crtc = 1, .geometry = QRect(0, 0, 800, 600), .virtual_ = true}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VeilSensors::displayReasons(c.facts), c.want);
    }
}

// Sensors on a hand-moved queue whose readings the test sets.
struct VeilSensorsRig
{
    FakeWorkQueue queue;
    VeilReasons displays;
    QStringList mic;
    std::optional<QString> recorder;
    int scans = 0;
    std::vector<VeilReasons> reports;
    VeilSensors sensors{[this](const VeilReasons& r) { reports.push_back(r); },
                        {.queue = &queue,
                         .displays = [this] { return displays; },
                         .cameraRunning = [] { return false; },
                         .micBundleIDs = [this] { return mic; },
                         .recorder =
                             [this] {
                                 ++scans;
                                 return recorder;
                             }}};
};

TEST(VeilSensors, ReconfiguringHoldsUntilEachNoticeEnds)
{
    VeilSensorsRig rig;
    rig.sensors.displaysChanged();
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_TRUE(rig.reports.back().contains(VeilReason::reconfiguring()));
    rig.queue.advance(0.5);
    rig.sensors.displaysChanged();
    rig.displays = {VeilReason::mirroring()};
    rig.queue.advance(0.4); // the first notice's end: the second is still under way
    EXPECT_TRUE(rig.sensors.reconfiguring());
    EXPECT_EQ(rig.reports.back(),
              (VeilReasons{VeilReason::reconfiguring(), VeilReason::mirroring()}));
    rig.queue.advance(0.39);
    EXPECT_TRUE(rig.sensors.reconfiguring());
    rig.queue.advance(0.02); // 0.8 s after the last notice
    EXPECT_FALSE(rig.sensors.reconfiguring());
    EXPECT_EQ(rig.reports.back(), VeilReasons{VeilReason::mirroring()});
}

TEST(VeilSensors, BurstCollapsesIntoOneEvaluationAndRescans)
{
    VeilSensorsRig rig;
    rig.sensors.evaluate(); // the first evaluation scans
    ASSERT_EQ(rig.scans, 1);
    rig.sensors.soon(false);
    rig.queue.advance(0.1);
    rig.sensors.soon(true);
    rig.sensors.soon(false);
    rig.queue.advance(0.049);
    EXPECT_EQ(rig.reports.size(), 1u);
    rig.queue.advance(0.002);
    EXPECT_EQ(rig.reports.size(), 2u);
    EXPECT_EQ(rig.scans, 2); // the rescan asked inside the burst
    rig.queue.advance(1);
    EXPECT_EQ(rig.reports.size(), 2u);
    rig.sensors.soon(false);
    rig.queue.advance(0.15);
    EXPECT_EQ(rig.scans, 2); // no launch since: the stored recorder is reused
}

TEST(VeilSensors, MinuteCheckReportsOnlyAChange)
{
    VeilSensorsRig rig;
    rig.sensors.evaluate();
    rig.sensors.tick();
    EXPECT_EQ(rig.reports.size(), 1u);
    rig.recorder = QStringLiteral("OBS");
    rig.sensors.tick();
    ASSERT_EQ(rig.reports.size(), 2u);
    EXPECT_EQ(rig.reports.back(), VeilReasons{VeilReason::recorder("OBS")});
    rig.sensors.tick();
    EXPECT_EQ(rig.reports.size(), 2u);
}

TEST(VeilSensors, OnlyTheFirstMeetingAppOnTheMicrophone)
{
    VeilSensorsRig rig;
    rig.mic = {QStringLiteral("org.example.notes"), QStringLiteral("com.google.Chrome"),
               QStringLiteral("us.zoom.xos")};
    rig.sensors.evaluate();
    ASSERT_EQ(rig.reports.size(), 1u);
    EXPECT_EQ(rig.reports.back(), VeilReasons{VeilReason::meetingMic("Chrome")});
}

// A /proc of the test's own: pid -> (cgroup text, executable path, comm).
struct ProcFixture
{
    QTemporaryDir dir;
    void add(int pid, const QString& cgroup, const QString& exe, const QString& comm)
    {
        const QString p = dir.path() + u'/' + QString::number(pid);
        QDir().mkpath(p);
        QFile c(p + QStringLiteral("/cgroup"));
        c.open(QIODevice::WriteOnly);
        c.write(cgroup.toUtf8());
        if (!exe.isEmpty())
            QFile::link(exe, p + QStringLiteral("/exe"));
        QFile m(p + QStringLiteral("/comm"));
        m.open(QIODevice::WriteOnly);
        m.write(comm.toUtf8() + '\n');
    }
};

TEST(VeilSensors, RecordersByProcessNameAndByFlatpakId)
{
    ProcFixture proc;
    proc.add(10, "0::/user.slice/session-2.scope\n", "/usr/bin/bash", "bash");
    EXPECT_EQ(VeilSensors::recorderAmong({10}, proc.dir.path()), std::nullopt);

    // no readable executable: comm names it
    proc.add(11, "0::/\n", {}, "CptHost");
    EXPECT_EQ(VeilSensors::recorderAmong({10}, proc.dir.path()), "Zoom screen share");

    ProcFixture flatpak;
    flatpak.add(20,
                "0::/user.slice/user-0.slice/user@0.service/app.slice/"
                "app-flatpak-com.obsproject.Studio-77.scope\n",
                "/app/bin/obs-studio-wrapper", "obs");
    EXPECT_EQ(VeilSensors::recorderAmong({20}, flatpak.dir.path()), "OBS");
    // a process that no window shows counts by its executable only
    EXPECT_EQ(VeilSensors::recorderAmong({}, flatpak.dir.path()), std::nullopt);

    ProcFixture exe;
    exe.add(30, "0::/\n", "/usr/bin/screencapture", "sc");
    EXPECT_EQ(VeilSensors::recorderAmong({}, exe.dir.path()), "screencapture");
}

} // namespace
