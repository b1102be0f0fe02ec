// What a tapped pill reaches, through a recording table of actions, and the
// file manager's ShowItems on a private bus.
#include "PillRig.h"
#include "base/Paths.h"
#include "fakes/FakeFileManager.h"
#include "platform/dbus/FileManager.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Kind = NotePill::Action::Kind;

QString touch(const QString& folder, const QString& name)
{
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    return QFileInfo(path).canonicalFilePath();
}

QString downloads()
{
    return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}
QString clips()
{
    return Paths::cacheDir() + QStringLiteral("/ombry-clips");
}

// Every hook records its name and argument, and whether the pill was already
// dismissed when it ran.
struct Recorder
{
    PillRig& rig;
    QStringList calls;
    bool allAfterDismiss = true;
    std::map<QString, PillActions::Event> events;
    std::map<qint64, LeadDTO> leads;
    bool answering = false;

    void note(const QString& call)
    {
        const bool dismissed =
            !rig.pills.showing() && !rig.host.bands.empty() && !rig.host.bands.back().has_value();
        allAfterDismiss = allAfterDismiss && dismissed;
        calls << call;
    }
    std::function<void()> plain(const QString& name)
    {
        return [this, name] { note(name); };
    }
    std::function<void(const QString&)> text(const QString& name)
    {
        return [this, name](const QString& arg) { note(name + QLatin1Char(':') + arg); };
    }

    PillActions table()
    {
        PillActions a;
        a.showReply = [this](const ReplyDTO& r) { note("showReply:" + r.id); };
        a.event = [this](const QString& id) -> std::optional<PillActions::Event> {
            const auto it = events.find(id);
            return it == events.end() ? std::nullopt : std::optional(it->second);
        };
        a.showMeeting = text("showMeeting");
        a.heldLead = [this](qint64 id) -> std::optional<LeadDTO> {
            const auto it = leads.find(id);
            return it == leads.end() ? std::nullopt : std::optional(it->second);
        };
        a.showLead = [this](const LeadDTO& l) { note("showLead:" + l.name.value_or("?")); };
        a.showSites = plain("showSites");
        a.terminal = [](const std::optional<QString>& term) -> std::optional<QString> {
            if (term == QStringLiteral("ghostty"))
                return QStringLiteral("com.mitchellh.ghostty");
            return std::nullopt;
        };
        a.activateApp = text("activateApp");
        a.lensAnswering = [this] { return answering; };
        a.showLens = plain("showLens");
        a.copy = text("copy");
        a.unstash = text("unstash");
        a.front = [this](qint32 pid) { note("front:" + QString::number(pid)); };
        a.nearbyAccept = text("nearbyAccept");
        a.reveal = text("reveal");
        a.playClip = text("playClip");
        a.settingsPage = text("settingsPage");
        a.micMute = plain("micMute");
        a.micUnmute = plain("micUnmute");
        a.bluetoothAllow = plain("bluetoothAllow");
        a.openFil = plain("openFil");
        a.openAI = plain("openAI");
        a.openCalendar = plain("openCalendar");
        a.openWidgets = plain("openWidgets");
        a.openSettings = plain("openSettings");
        a.update = plain("update");
        a.wrapped = plain("wrapped");
        a.wifi = plain("wifi");
        a.callNotes = plain("callNotes");
        a.callTodos = plain("callTodos");
        a.holdStop = plain("holdStop");
        a.openUrl = [this](const QUrl& u) { note("openUrl:" + u.toString()); };
        // the calendar's rule: a known service's host over http(s)
        a.meetingLink = [](const QUrl& u) {
            return u.scheme().startsWith(QLatin1String("http")) && u.host() == "zoom.us";
        };
        a.webURL = [](const QString& anchor) -> std::optional<QUrl> {
            if (anchor.startsWith(QLatin1Char('#')))
                return QUrl(QStringLiteral("http://kesh.tail.ts.net/") + anchor);
            return std::nullopt;
        };
        a.beep = plain("beep");
        return a;
    }
};

// Offers the pill, taps it, and gives the calls its tap made.
QStringList tap(const PillContent& content, const std::function<void(Recorder&)>& setUp = {})
{
    PillRig rig;
    Recorder rec{rig};
    if (setUp)
        setUp(rec);
    rig.pills.actions = rec.table();
    rig.pills.offer(content, 10);
    EXPECT_TRUE(rig.pills.showing());
    rig.pills.tapCurrent();
    EXPECT_TRUE(rec.allAfterDismiss);
    return rec.calls;
}

MeetingPill starting(const QString& id)
{
    MeetingPill m = meeting(DeskClock::Phase::starting);
    m.eventID = id;
    m.hasLink = true;
    return m;
}

NotePill noteWith(const NotePill::Action& action)
{
    return note(QStringLiteral("n"), 1, action);
}

TEST(PillTap, EachKindReachesItsHookOnceAfterTheDismiss)
{
    const auto withEvents = [](Recorder& r) {
        r.events["zoom"] = {QUrl(QStringLiteral("https://zoom.us/j/42"))};
        r.events["plainZoom"] = {QUrl(QStringLiteral("http://zoom.us/j/43"))};
        r.events["noLink"] = {};
    };
    LeadDTO lead;
    lead.id = 9;
    lead.name = QStringLiteral("Pill copy");
    const auto held = [](Recorder& r) {
        LeadDTO now;
        now.id = 9;
        now.name = QStringLiteral("Watch copy");
        r.leads[9] = now;
    };
    const LanePill web{.title = "t", .symbol = "s", .term = "ghostty", .link = "#inbox"};
    const LanePill term{.title = "t", .symbol = "s", .term = "ghostty"};
    const LanePill lost{.title = "t", .symbol = "s", .term = "xterm", .link = "no anchor"};
    MeetingPill later = meeting(DeskClock::Phase::upcoming);
    later.hasLink = true;

    struct Case
    {
        const char* name;
        PillContent content;
        std::function<void(Recorder&)> setUp;
        QStringList want;
    };
    const Case cases[] = {
        {"reply", reply("r1"), {}, {"showReply:r1"}},
        {"meeting_joins_its_https_link",
         starting("zoom"),
         withEvents,
         {"openUrl:https://zoom.us/j/42"}},
        {"meeting_link_the_calendar_rule_accepts",
         starting("plainZoom"),
         withEvents,
         {"openUrl:http://zoom.us/j/43"}},
        {"meeting_without_link_beeps", starting("noLink"), withEvents, {"beep"}},
        {"meeting_deleted_opens_its_window", starting("gone"), withEvents, {"showMeeting:gone"}},
        {"meeting_not_starting_opens_its_window", later, withEvents, {"showMeeting:ev@1791450600"}},
        {"lead_as_the_watch_holds_it", lead, held, {"showLead:Watch copy"}},
        {"lead_the_watch_lost", lead, {}, {"showLead:Pill copy"}},
        {"site", SitePill{.title = "Floor 4 done"}, {}, {"showSites"}},
        {"lane_link_into_the_web_app", web, {}, {"openUrl:http://kesh.tail.ts.net/#inbox"}},
        {"lane_terminal", term, {}, {"activateApp:com.mitchellh.ghostty"}},
        {"lane_with_nowhere_to_go", lost, {}, {}},
        {"lens_answer", LensPill{}, [](Recorder& r) { r.answering = true; }, {"showLens"}},
        {"lens_gone_idle", LensPill{}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(tap(c.content, c.setUp), c.want);
    }
}

TEST(PillTap, EveryNoteActionReachesItsHookOnce)
{
    const QString shot = touch(Paths::cacheDir(), QStringLiteral("shot.png"));
    const QString clip = touch(clips(), QStringLiteral("clip.m4a"));
    using A = NotePill::Action;
    struct Case
    {
        A action;
        QString want;
    };
    const Case cases[] = {
        {A::copy("hello"), "copy:hello"},
        {A::unstash("w1"), "unstash:w1"},
        {A::front(4242), "front:4242"},
        {A::nearbyAccept("peer"), "nearbyAccept:peer"},
        {A::reveal(shot), "reveal:" + shot},
        {A::playClip(clip), "playClip:" + clip},
        {A::settingsPage("calls"), "settingsPage:calls"},
        {A::of(Kind::micMute), "micMute"},
        {A::of(Kind::micUnmute), "micUnmute"},
        {A::of(Kind::bluetoothAllow), "bluetoothAllow"},
        {A::of(Kind::openFil), "openFil"},
        {A::of(Kind::openSites), "showSites"},
        {A::of(Kind::openAI), "openAI"},
        {A::of(Kind::openCalendar), "openCalendar"},
        {A::of(Kind::openWidgets), "openWidgets"},
        {A::of(Kind::openSettings), "openSettings"},
        {A::of(Kind::update), "update"},
        {A::of(Kind::wrapped), "wrapped"},
        {A::of(Kind::wifi), "wifi"},
        {A::of(Kind::callNotes), "callNotes"},
        {A::of(Kind::callTodos), "callTodos"},
        {A::of(Kind::holdStop), "holdStop"},
    };
    // every action but none is in the table
    EXPECT_EQ(std::size(cases), std::size_t(Kind::holdStop));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want.toStdString());
        EXPECT_EQ(tap(noteWith(c.action)), QStringList{c.want});
    }
}

TEST(PillTap, UnactionablePillsDoNothing)
{
    PillRig rig;
    Recorder rec{rig};
    rig.pills.actions = rec.table();
    rig.pills.offer(PowerPill{"Power cut", "on battery", "bolt.slash.fill"}, 10);
    rig.pills.tapCurrent();
    EXPECT_TRUE(rig.pills.showing()); // not even dismissed
    rig.pills.offer(noteWith(NotePill::Action::of(Kind::none)), 10, 9);
    rig.pills.tapCurrent();
    EXPECT_TRUE(rec.calls.isEmpty());
}

TEST(PillTap, LinksOtherThanHttpsAndMeetingLinksOpenNothing)
{
    const auto events = [](Recorder& r) {
        r.events["http"] = {QUrl(QStringLiteral("http://example.com/join"))};
        r.events["file"] = {QUrl(QStringLiteral("file:///etc/passwd"))};
        r.events["js"] = {QUrl(QStringLiteral("javascript:alert(1)"))};
        r.events["custom"] = {QUrl(QStringLiteral("zoommtg://zoom.us/join?confno=1"))};
    };
    for (const char* id : {"http", "file", "js", "custom"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(tap(starting(QString::fromLatin1(id)), events).isEmpty());
    }
}

TEST(PillTap, FilesOutsideTheAppsFoldersAreNeitherShownNorPlayed)
{
    const QString elsewhere = touch(downloads(), QStringLiteral("elsewhere.pdf"));
    const QString outside = touch(QDir::homePath() + "/Documents", QStringLiteral("secret.txt"));
    // a link inside an allowed folder that leads out of it
    const QString link = Paths::cacheDir() + QStringLiteral("/looks-inside.txt");
    QFile::remove(link);
    ASSERT_TRUE(QFile::link(outside, link));
    const QString missing = Paths::cacheDir() + QStringLiteral("/not-there.png");
    const QString dotdot = Paths::cacheDir() + QStringLiteral("/../secret-sibling.txt");
    touch(QFileInfo(Paths::cacheDir()).absolutePath(), QStringLiteral("secret-sibling.txt"));
    for (const QString& path : {elsewhere, outside, link, missing, dotdot, QString()}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(tap(noteWith(NotePill::Action::reveal(path))).isEmpty());
        EXPECT_TRUE(tap(noteWith(NotePill::Action::playClip(path))).isEmpty());
    }
    // a folder beside an allowed one whose name only begins like it
    const QString lookalike = touch(downloads() + "/Ombry-not", QStringLiteral("a.pdf"));
    EXPECT_TRUE(tap(noteWith(NotePill::Action::reveal(lookalike))).isEmpty());
}

class FileManagerBus : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!m_daemon.start())
            GTEST_SKIP() << "dbus-daemon could not be started";
        m_client = std::make_unique<Peer>(m_daemon.address(), QStringLiteral("client"));
    }

    // The tap's reveal through the file manager of the private bus.
    void tapReveal(const QString& path, QList<QUrl>* opened)
    {
        PillRig rig;
        rig.pills.actions.reveal = [this, opened](const QString& p) {
            FileManager::reveal(p, m_client->connection(),
                                [opened](const QUrl& folder) { opened->append(folder); });
        };
        rig.pills.offer(noteWith(NotePill::Action::reveal(path)), 10);
        rig.pills.tapCurrent();
    }

    PrivateBusDaemon m_daemon;
    std::unique_ptr<Peer> m_client;
};

TEST_F(FileManagerBus, RevealSelectsOneFileInTheFileManager)
{
    FakeFileManager files(m_daemon.address());
    ASSERT_TRUE(files.ok());
    const QString cached = touch(Paths::cacheDir(), QStringLiteral("Floor plan.pdf"));
    const QString received = touch(downloads() + "/Ombry", QStringLiteral("brief.pdf"));
    QList<QUrl> opened;
    tapReveal(cached, &opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.shown.size() == 1; }, 10000));
    EXPECT_EQ(files.shown[0],
              QStringList{QUrl::fromLocalFile(cached).toString(QUrl::FullyEncoded)});
    EXPECT_TRUE(files.shown[0][0].contains(QStringLiteral("Floor%20plan.pdf")));
    tapReveal(received, &opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return files.shown.size() == 2; }, 10000));
    EXPECT_EQ(files.shown[1], QStringList{QUrl::fromLocalFile(received).toString()});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(FileManagerBus, WithoutAFileManagerTheFolderOpens)
{
    const QString cached = touch(Paths::cacheDir(), QStringLiteral("alone.png"));
    QList<QUrl> opened;
    tapReveal(cached, &opened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(cached).absolutePath())});
}

} // namespace
