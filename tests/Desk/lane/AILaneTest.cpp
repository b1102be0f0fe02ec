// The AI lane over a drop folder of the test's own: the real hook command,
// what a scan refuses, deletes unread or applies once, and the missions
// read through a recording hook.
#include "Desk/lane/AILane.h"

#include "Desk/lane/ClaudeHooks.h"
#include "Desk/lane/LaneRules.h"
#include "base/Json.h"
#include "fakes/FakeWindowList.h"
#include "settings/ModeRules.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);

QByteArray hookJson(const char* event, const char* id = "s1", const char* at = "1791450000",
                    const char* extra = "")
{
    return QByteArray(R"({"term":"iTerm.app","at":)") + at + R"(,"event":{"session_id":")" + id +
           R"(","cwd":"/home/x/orchard","hook_event_name":")" + event + "\"" + extra + "}}";
}

struct LaneRig
{
    QTemporaryDir root;
    QString folder = root.filePath(QStringLiteral("claude"));
    QList<LanePill> pills;
    uint owner = uint(::geteuid());
    QSet<QByteArray> stuck; // names the injected unlink refuses
    std::optional<QString> front = QStringLiteral("com.apple.Safari");
    std::shared_ptr<FakeWindowList> windows = std::make_shared<FakeWindowList>();
    std::unique_ptr<AILane> lane;

    explicit LaneRig(bool makeFolder = true)
    {
        if (makeFolder)
            QDir().mkpath(folder);
        AILane::Seams seams;
        seams.folder = folder;
        seams.now = [] { return kNow; };
        seams.front = [this] { return front; };
        seams.windows = windows;
        seams.owner = [this] { return owner; };
        seams.unlink = [this](int dir, const QByteArray& name) {
            if (stuck.contains(name))
                return false;
            return ::unlinkat(dir, name.constData(), 0) == 0 ||
                   ::unlinkat(dir, name.constData(), AT_REMOVEDIR) == 0;
        };
        lane = std::make_unique<AILane>(seams);
        lane->onPill = [this](const LanePill& pill) { pills.append(pill); };
    }

    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The entry's time moved back `seconds` from the lane's clock.
    void age(const QString& name, qint64 seconds) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(kNow.addSecs(-seconds), QFileDevice::FileModificationTime));
    }
    QStringList entries() const
    {
        return QDir(folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    QString text(const char* id = "s1") const
    {
        const auto it = lane->sessions().find(QString::fromLatin1(id));
        return it == lane->sessions().end() ? QStringLiteral("(none)") : LaneRules::text(*it);
    }
};

mode_t modeOf(const QString& path)
{
    struct stat st = {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

} // namespace

TEST(AILaneDrop, TheHookCommandWritesOneFileThatAScanApplies)
{
    QTemporaryDir home;
    LaneRig rig(false);
    // the command builds the folder from XDG_CACHE_HOME, as the lane does
    const QString cache = home.filePath(QStringLiteral("cache"));
    rig.folder = QDir(cache).filePath(QStringLiteral("com.pendrel.tamrish/claude"));
    AILane::Seams seams;
    seams.folder = rig.folder;
    seams.front = [] { return std::optional<QString>(); };
    AILane lane(seams);
    QList<LanePill> pills;
    lane.onPill = [&pills](const LanePill& pill) { pills.append(pill); };

    QProcess sh;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    env.insert(QStringLiteral("TERM_PROGRAM"), QStringLiteral("ghostty"));
    sh.setProcessEnvironment(env);
    sh.start(QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QString::fromUtf8(ClaudeHooks::command)});
    ASSERT_TRUE(sh.waitForStarted());
    sh.write(R"({"session_id":"abc","cwd":"/home/x/notch","hook_event_name":"Notification",)"
             R"("message":"Allow Bash?","transcript_path":"/t.jsonl"})");
    sh.closeWriteChannel();
    ASSERT_TRUE(sh.waitForFinished(30000));
    EXPECT_EQ(sh.exitCode(), 0);

    const QStringList written = QDir(rig.folder).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(written.size(), 1) << written.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(R"(^\d+-\d+\.json$)")).match(written.front()).hasMatch())
        << written.front().toStdString();

    lane.scan();
    EXPECT_TRUE(QDir(rig.folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_TRUE(lane.sessions().contains(QStringLiteral("abc")));
    const LaneSession s = lane.sessions().value(QStringLiteral("abc"));
    EXPECT_EQ(s.folder, QStringLiteral("notch"));
    EXPECT_EQ(s.term, QStringLiteral("ghostty"));
    EXPECT_EQ(LaneRules::text(s), QStringLiteral("Allow Bash?"));
    ASSERT_EQ(pills.size(), 1);
    EXPECT_EQ(pills.front().line, QStringLiteral("Allow Bash?"));
}

TEST(AILaneDrop, FilesAreAppliedInNumericOrderAndPruned)
{
    LaneRig rig;
    // second 0 from pid 99 before pid 123: a prompt, then the stop
    rig.write(QStringLiteral("1791450000-123.json"), hookJson("Stop"));
    rig.write(QStringLiteral("1791450000-99.json"), hookJson("UserPromptSubmit"));
    // a session silent for seven hours goes with the scan
    rig.write(QStringLiteral("1791424800-5.json"),
              hookJson("UserPromptSubmit", "old", "1791424800"));
    rig.lane->scan();
    EXPECT_EQ(rig.text(), QStringLiteral("finished"));
    EXPECT_EQ(rig.text("old"), QStringLiteral("(none)"));
    EXPECT_EQ(rig.pills.size(), 1);
    EXPECT_TRUE(rig.entries().isEmpty());
}

TEST(AILaneDrop, RefusalsChangeNoSession)
{
    struct Case
    {
        const char* name;
        std::function<void(LaneRig&)> setUp;
        QStringList left; // the folder's entries after the scan
    };
    const QByteArray big =
        hookJson("Notification", "s1", "1791450000",
                 (",\"message\":\"" + QByteArray(70 * 1024, 'a') + "\"").constData());
    const Case cases[] = {
        {"over_64_KiB_deleted_unread",
         [&big](LaneRig& r) { r.write(QStringLiteral("1791450000-1.json"), big); },
         {}},
        {"wrong_type_under_at",
         [](LaneRig& r) {
             r.write(QStringLiteral("1791450000-1.json"),
                     hookJson("Notification", "s1", "\"1791450000\""));
         },
         {}},
        {"broken_json",
         [](LaneRig& r) { r.write(QStringLiteral("1791450000-1.json"), "{\"term\":"); },
         {}},
        {"name_of_another_form_deleted_unread",
         [](LaneRig& r) {
             r.write(QStringLiteral("note.json"), hookJson("Notification"));
             r.write(QStringLiteral("1791450000-1.json.bak"), hookJson("Notification"));
         },
         {}},
        {"fifo_removed_without_blocking",
         [](LaneRig& r) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(r.path("1791450000-1.json")).constData(), 0600),
                       0);
         },
         {}},
        {"folder_inside_removed",
         [](LaneRig& r) { QDir().mkpath(r.path("1791450000-1.json")); },
         {}},
        {"fresh_temporary_file_left_alone",
         [](LaneRig& r) {
             r.write(QStringLiteral(".4242"), "{\"term\":\"\",\"at\":1,");
             r.age(QStringLiteral(".4242"), 10);
         },
         {QStringLiteral(".4242")}},
        {"stale_temporary_file_removed",
         [](LaneRig& r) {
             r.write(QStringLiteral(".4243"), "{\"term\":\"\",\"at\":1,");
             r.age(QStringLiteral(".4243"), 600);
         },
         {}},
        {"folder_of_another_owner_read_not_at_all",
         [](LaneRig& r) {
             r.owner += 1;
             r.write(QStringLiteral("1791450000-1.json"), hookJson("Notification"));
         },
         {QStringLiteral("1791450000-1.json")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LaneRig rig;
        c.setUp(rig);
        rig.lane->scan();
        EXPECT_TRUE(rig.lane->sessions().isEmpty());
        EXPECT_TRUE(rig.pills.isEmpty());
        EXPECT_EQ(rig.entries(), c.left);
    }
}

TEST(AILaneDrop, ALinkInsideIsUnlinkedAndItsTargetUntouched)
{
    LaneRig rig;
    const QString target = rig.root.filePath(QStringLiteral("precious.json"));
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hookJson("Notification"));
    }
    ASSERT_TRUE(QFile::link(target, rig.path(QStringLiteral("1791450000-7.json"))));
    rig.lane->scan();
    EXPECT_TRUE(rig.entries().isEmpty());
    EXPECT_TRUE(rig.lane->sessions().isEmpty());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), hookJson("Notification"));
}

TEST(AILaneDrop, ADropFolderThatIsALinkIsRefused)
{
    LaneRig rig(false);
    const QString elsewhere = rig.root.filePath(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QFile::setPermissions(
        elsewhere, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                       QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                       QFileDevice::ExeOther));
    const QString file = QDir(elsewhere).filePath(QStringLiteral("1791450000-1.json"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(hookJson("Notification"));
    }
    ASSERT_TRUE(QFile::link(elsewhere, rig.folder));

    rig.lane->start();
    EXPECT_FALSE(rig.lane->started());
    rig.lane->scan();
    EXPECT_TRUE(rig.lane->sessions().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(modeOf(elsewhere), mode_t(0755));
}

TEST(AILaneDrop, StartMakesThePrivateFolderAndScansAtOnce)
{
    LaneRig rig;
    ASSERT_TRUE(QFile::setPermissions(
        rig.folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ReadOther | QFileDevice::ExeOther));
    rig.write(QStringLiteral("1791450000-1.json"), hookJson("UserPromptSubmit"));
    rig.lane->start();
    EXPECT_TRUE(rig.lane->started());
    EXPECT_EQ(modeOf(rig.folder), mode_t(0700));
    EXPECT_EQ(rig.text(), QStringLiteral("working"));
    // stopping keeps the sessions
    rig.lane->stop();
    EXPECT_FALSE(rig.lane->started());
    EXPECT_EQ(rig.text(), QStringLiteral("working"));

    LaneRig fresh(false);
    fresh.lane->start();
    EXPECT_TRUE(fresh.lane->started());
    EXPECT_EQ(modeOf(fresh.folder), mode_t(0700));
}

TEST(AILaneDrop, AFileThatCannotBeDeletedIsAppliedOnce)
{
    LaneRig rig;
    rig.stuck.insert("1791450000-1.json");
    rig.write(QStringLiteral("1791450000-1.json"),
              hookJson("Notification", "s1", "1791450000", R"(,"message":"Allow?")"));
    rig.lane->scan();
    EXPECT_EQ(rig.text(), QStringLiteral("Allow?"));
    EXPECT_EQ(rig.pills.size(), 1);

    // a later prompt is not undone by the old file at the next scans
    rig.write(QStringLiteral("1791450001-2.json"),
              hookJson("UserPromptSubmit", "s1", "1791450001"));
    rig.lane->scan();
    rig.lane->scan();
    EXPECT_EQ(rig.text(), QStringLiteral("working"));
    EXPECT_EQ(rig.pills.size(), 1);
    EXPECT_EQ(rig.entries(), QStringList{QStringLiteral("1791450000-1.json")});
}

TEST(AILaneDrop, AtMost256FilesAScan)
{
    LaneRig rig;
    for (int i = 0; i < 300; ++i)
        rig.write(QStringLiteral("1791450000-%1.json").arg(i + 1),
                  hookJson("UserPromptSubmit", QByteArray::number(i).constData()));
    rig.lane->scan();
    EXPECT_EQ(rig.lane->lastApplied(), AILane::maxFilesPerScan);
    EXPECT_EQ(rig.lane->sessions().size(), AILane::maxFilesPerScan);
    EXPECT_EQ(rig.entries().size(), 300 - AILane::maxFilesPerScan);
    rig.lane->scan();
    EXPECT_EQ(rig.lane->sessions().size(), 300);
    EXPECT_TRUE(rig.entries().isEmpty());
}

namespace {

// A lane whose missions read answers from a queue of the test's own and
// counts its calls.
struct MissionRig
{
    LaneRig rig;
    QList<LaneHooks::Missions> answers;
    QStringList tokens;
    QStringList features{QStringLiteral("missions")};

    MissionRig()
    {
        rig.lane->hooks.features = [this] { return features; };
        rig.lane->hooks.fetchMissions =
            [this](const QString& token, std::function<void(const LaneHooks::Missions&)> done) {
                tokens << token;
                done(answers.takeFirst());
            };
    }
    static LaneMissionsDTO of(std::vector<std::pair<const char*, const char*>> recent)
    {
        LaneMissionsDTO dto;
        for (const auto& [id, status] : recent)
            dto.recent.push_back({QString::fromLatin1(id), QStringLiteral("Read the contract"),
                                  QString::fromLatin1(status), std::nullopt});
        return dto;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const LanePill& p : rig.pills)
            out << p.title;
        return out;
    }
};

} // namespace

TEST(AILaneMissions, WithoutTheFeatureNothingIsAsked)
{
    MissionRig m;
    m.features = {QStringLiteral("leads")};
    const QFuture<void> done = m.rig.lane->pollMissions(QStringLiteral("ZEP"));
    EXPECT_TRUE(done.isFinished());
    EXPECT_TRUE(m.tokens.isEmpty());
    EXPECT_EQ(m.rig.lane->missionNote(),
              QStringLiteral("The AI assistant is not connected to this server"));
}

TEST(AILaneMissions, EndedMissionsDropOnceAndFailuresKeepTheList)
{
    MissionRig m;
    AILane& lane = *m.rig.lane;
    m.answers = {MissionRig::of({{"m1", "terminee"}, {"m3", "en_cours"}}),
                 MissionRig::of({{"m3", "terminee"}, {"m1", "terminee"}}),
                 QStringLiteral("Signed out — sign in"),
                 MissionRig::of({{"m4", "echouee"}, {"m3", "terminee"}, {"m1", "terminee"}}),
                 MissionRig::of({{"m4", "echouee"}, {"m3", "terminee"}, {"m1", "terminee"}})};
    lane.pollMissions(QStringLiteral("ZEP"));
    EXPECT_TRUE(m.rig.pills.isEmpty()); // the baseline
    lane.pollMissions(QStringLiteral("ZEP"));
    EXPECT_EQ(m.titles(), QStringList{QStringLiteral("TOVO finished a mission")});
    lane.pollMissions(QStringLiteral("ZEP"));
    EXPECT_EQ(lane.missionNote(), QStringLiteral("Signed out — sign in"));
    ASSERT_TRUE(lane.missions());
    EXPECT_EQ(lane.missions()->recent.size(), 2u);
    lane.pollMissions(QStringLiteral("ZEP"));
    lane.pollMissions(QStringLiteral("ZEP"));
    EXPECT_EQ(lane.missionNote(), std::nullopt);
    ASSERT_EQ(m.rig.pills.size(), 2);
    const LanePill failed = m.rig.pills.last();
    EXPECT_EQ(failed.title, QStringLiteral("TOVO mission failed"));
    EXPECT_EQ(failed.symbol, QStringLiteral("exclamationmark.triangle.fill"));
    EXPECT_EQ(failed.link, QStringLiteral("#inbox"));
    EXPECT_EQ(failed.term, std::nullopt);
    EXPECT_EQ(m.tokens.size(), 5);
}

TEST(AILaneMissions, TheWindowLoopReadsAtOnceWhileSignedInAndStopsOnClose)
{
    MissionRig m;
    AILane& lane = *m.rig.lane;
    std::optional<QString> token;
    lane.hooks.signedInToken = [&token] { return token; };
    lane.windowOpened();
    EXPECT_TRUE(m.tokens.isEmpty()); // signed out: no read
    EXPECT_TRUE(lane.windowLoopRunning());
    token = QStringLiteral("ZEP");
    m.answers = {MissionRig::of({})};
    lane.windowOpened();
    EXPECT_EQ(m.tokens, QStringList{QStringLiteral("ZEP")});
    lane.windowClosed();
    EXPECT_FALSE(lane.windowLoopRunning());
}

TEST(AILaneMissions, DecodesStrictly)
{
    using Json = nlohmann::ordered_json;
    const std::optional<LaneMissionsDTO> whole = LaneMissionsDTO::fromJson(Json::parse(
        R"({"running":{"id":"r","timeoutAt":"2026-10-08T09:10:00Z"},"queued":{"count":3},)"
        R"("drafts":{},"recent":[{"id":"m1","title":"T","status":"terminee"}],"other":1})"));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->queued->count, 3);
    EXPECT_EQ(whole->drafts->count, std::nullopt);
    EXPECT_EQ(whole->recent.front().status, QStringLiteral("terminee"));
    for (const char* bad : {R"({})", R"({"recent":{}})", R"({"recent":[{"title":"x"}]})",
                            R"({"recent":[],"queued":{"count":"3"}})", R"({"recent":[{"id":7}]})",
                            R"({"recent":[],"running":[]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(LaneMissionsDTO::fromJson(Json::parse(bad)));
    }
}

TEST(AILaneLife, TheTerminalComingForwardClearsItsMarks)
{
    LaneRig rig;
    rig.write(QStringLiteral("1791450000-1.json"), hookJson("Stop"));
    rig.lane->start();
    ASSERT_EQ(rig.text(), QStringLiteral("finished"));
    rig.front = QStringLiteral("com.apple.Safari");
    rig.windows->push();
    EXPECT_EQ(rig.text(), QStringLiteral("finished"));
    rig.front = QStringLiteral("com.googlecode.iterm2");
    rig.windows->push();
    EXPECT_EQ(rig.text(), QStringLiteral("idle"));

    // stopped, the lane no longer follows the front application
    rig.write(QStringLiteral("1791450001-1.json"), hookJson("Stop", "s2", "1791450001"));
    rig.front = QStringLiteral("com.apple.Safari");
    rig.lane->scan();
    rig.lane->stop();
    rig.front = QStringLiteral("com.googlecode.iterm2");
    rig.windows->push();
    EXPECT_EQ(rig.text("s2"), QStringLiteral("finished"));
}

TEST(AILaneLife, StartingAgainScansAtOnceAndTheSimpleModeKeepsItOff)
{
    LaneRig rig;
    rig.lane->start();
    rig.lane->stop();
    rig.write(QStringLiteral("1791450000-1.json"), hookJson("UserPromptSubmit"));
    rig.lane->start();
    EXPECT_EQ(rig.text(), QStringLiteral("working"));
    rig.lane->stop();

    OmbryModes::setCurrent(OmbryMode::simple);
    LaneRig simple;
    simple.write(QStringLiteral("1791450000-1.json"), hookJson("UserPromptSubmit"));
    simple.lane->start();
    OmbryModes::setCurrent(OmbryMode::full);
    OmbryModes::resetCurrent();
    EXPECT_FALSE(simple.lane->started());
    EXPECT_TRUE(simple.lane->sessions().isEmpty());
}

TEST(AILaneLife, OpeningTheWindowPrunesSilentSessions)
{
    LaneRig rig;
    LaneSession quiet{.id = QStringLiteral("old"),
                      .folder = QStringLiteral("x"),
                      .state = LaneSession::NeedsYou{QStringLiteral("Allow?")},
                      .term = std::nullopt,
                      .since = kNow.addSecs(-7 * 3600),
                      .lastTool = std::nullopt,
                      .last = kNow.addSecs(-7 * 3600)};
    rig.lane->setSessions({{quiet.id, quiet}});
    rig.lane->scan(); // no file: nothing changes, not even by pruning
    EXPECT_EQ(rig.lane->sessions().size(), 1);
    rig.lane->windowOpened();
    EXPECT_TRUE(rig.lane->sessions().isEmpty());
    rig.lane->windowClosed();
}
