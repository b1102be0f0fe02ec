#include "privacy/HangUpAX.h"

#include "fakes/FakeA11yTree.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Role = A11yTree::Role;
using Node = FakeA11yTree::Node;
using Outcome = HangUpRules::Outcome;

Node button(const QString& label, const QString& id = {}, bool accepts = true)
{
    return {.role = Role::button,
            .labels = label.isEmpty() ? QStringList{} : QStringList{label},
            .id = id,
            .accepts = accepts};
}

struct HangUpAXRig
{
    FakeA11yTree tree;
    QTemporaryDir dir;
    HangUpAX::Time time{.now = [this] { return tree.now; },
                        .sleep = [this](double s) { tree.now += s; }};

    std::optional<QString> best(bool confirmOnly = false)
    {
        QStringList report;
        return best(confirmOnly, report);
    }
    std::optional<QString> best(bool confirmOnly, QStringList& report,
                                const HangUpAX::Bounds& bounds = {})
    {
        const auto found = HangUpAX::best(tree, confirmOnly, report, time, bounds);
        return found ? std::optional<QString>(found->path) : std::nullopt;
    }
    Outcome walk(const QString& bundle)
    {
        return HangUpAX::walk(
            tree, {.bundle = bundle, .name = QStringLiteral("App"), .reportDir = dir.path()}, time);
    }
    QString report() const
    {
        QFile file(HangUpAX::reportPath(dir.path()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST(HangUpAX, TiesGoToTheShallowerElementThenTheTitle)
{
    HangUpAXRig rig;
    rig.tree.addWindow("/w", "Call");
    const QString box = rig.tree.add("/box", "/w", {.role = Role::group, .id = "bar"});
    rig.tree.add("/deep", box, button("Leave"));
    rig.tree.add("/shallow", "/w", button("Leave"));
    EXPECT_EQ(rig.best(), "/shallow");

    HangUpAXRig two;
    two.tree.addWindow("/w", "Call");
    two.tree.add("/byId", "/w", button("", "endCallButton"));
    two.tree.add("/byTitle", "/w", button("Quitter"));
    EXPECT_EQ(two.best(), "/byTitle"); // any label beats an identifier
    // Within one element its label's rank wins over its identifier's 16.
    two.tree.nodes["/byId"].labels = {"Disconnect"};
    EXPECT_EQ(two.best(), "/byId");
}

TEST(HangUpAX, CallWindowFirstAndItsCandidateHolds)
{
    HangUpAXRig rig;
    rig.tree.addWindow("/chat", "WhatsApp");
    rig.tree.add("/chatEnd", "/chat", button("End call"));
    rig.tree.addWindow("/call", "Voice call");
    rig.tree.add("/callLeave", "/call", button("Leave"));
    QStringList report;
    EXPECT_EQ(rig.best(false, report), "/callLeave");
    EXPECT_EQ(report.front(), "window \"Voice call\"");
    EXPECT_FALSE(report.contains("window \"WhatsApp\""));
}

TEST(HangUpAX, BoundsCutTheWalk)
{
    // 3000 elements per window: the control at 3001 is never seen.
    HangUpAXRig rig;
    rig.tree.addWindow("/w", "Call");
    for (int i = 0; i < 2999; ++i)
        rig.tree.add(QString("/n%1").arg(i), "/w", {});
    rig.tree.add("/late", "/w", button("End call"));
    EXPECT_EQ(rig.best(), std::nullopt);
    rig.tree.nodes["/n0"] = {.parent = "/w"};
    rig.tree.nodes["/w"].children.erase(rig.tree.nodes["/w"].children.begin());
    EXPECT_EQ(rig.best(), "/late");

    // 1.2 s per window: a slow first window stops, the next one is searched.
    HangUpAXRig slow;
    slow.tree.step = 0.05;
    slow.tree.addWindow("/a", "Call A");
    for (int i = 0; i < 40; ++i)
        slow.tree.add(QString("/a%1").arg(i), "/a", {});
    slow.tree.add("/aEnd", "/a", button("End call"));
    slow.tree.addWindow("/b", "Call B");
    slow.tree.add("/bLeave", "/b", button("Leave"));
    EXPECT_EQ(slow.best(), "/bLeave");

    // 4 s in all: later windows add only their line.
    HangUpAXRig late;
    late.tree.step = 0.05;
    for (int w = 0; w < 5; ++w) {
        const QString path = QString("/w%1").arg(w);
        late.tree.addWindow(path, QString("Call %1").arg(w));
        for (int i = 0; i < 40; ++i)
            late.tree.add(QString("%1/%2").arg(path).arg(i), path, {});
    }
    late.tree.add("/w4/end", "/w4", button("End call"));
    QStringList report;
    EXPECT_EQ(late.best(false, report), std::nullopt);
    EXPECT_EQ(report.size(), 5);
    EXPECT_LT(late.tree.now, 4.5);
}

TEST(HangUpAX, RefusedPressGoesUpButNeverToAnEndForAllControl)
{
    HangUpAXRig rig;
    rig.tree.addWindow("/w", "Call");
    rig.tree.add("/ok", "/w", {.role = Role::group, .labels = {"Call controls"}});
    rig.tree.add("/okLeave", "/ok", button("Leave call", {}, false));
    EXPECT_TRUE(HangUpAX::press(rig.tree, FakeA11yTree::at("/okLeave")));
    EXPECT_EQ(rig.tree.pressed, std::vector<QString>{"/ok"});

    rig.tree.add("/all", "/w", {.role = Role::button, .labels = {"End meeting for all"}});
    rig.tree.add("/allLeave", "/all", button("Leave", {}, false));
    rig.tree.pressed.clear();
    EXPECT_FALSE(HangUpAX::press(rig.tree, FakeA11yTree::at("/allLeave")));
    EXPECT_TRUE(rig.tree.pressed.empty());
}

TEST(HangUpAX, ZoomPaths)
{
    struct Case
    {
        const char* name;
        QStringList windows;
        bool asksAfter; // a meeting window stays and shows no leave answer
        Outcome want;
        std::vector<QString> closed;
    };
    const Case cases[] = {
        {"closed_and_gone",
         {"Zoom Workplace", "Zoom Meeting"},
         false,
         Outcome::pressed,
         {"Zoom Meeting"}},
        {"closed_and_asks", {"Zoom Meeting"}, true, Outcome::asks, {"Zoom Meeting"}},
        {"no_meeting", {"Zoom Workplace"}, false, Outcome::noMeeting, {}},
        {"no_window", {}, false, Outcome::notFound, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HangUpAXRig rig;
        rig.tree.closeRemoves = !c.asksAfter;
        for (int i = 0; i < c.windows.size(); ++i)
            rig.tree.addWindow(QString("/w%1").arg(i), c.windows[i]);
        EXPECT_EQ(rig.walk("us.zoom.xos"), c.want);
        EXPECT_EQ(rig.tree.closed, c.closed);
    }
    HangUpAXRig asks;
    asks.tree.closeRemoves = false;
    asks.tree.addWindow("/m", "Zoom Meeting");
    asks.walk("us.zoom.xos");
    EXPECT_TRUE(asks.report().contains(
        "closed \"Zoom Meeting\"; Zoom asks, no \"Leave meeting\" to press:"));
}

TEST(HangUpAX, OtherAppWithoutCandidateNeverClosesAndWritesTheReport)
{
    HangUpAXRig rig;
    rig.tree.addWindow("/w", "Zoom Meeting");
    rig.tree.add("/mute", "/w", button("Mute", "muteButton"));
    rig.tree.add("/icon", "/w", {.role = Role::image});
    rig.tree.add("/all", "/w", button("End Meeting for All"));
    EXPECT_EQ(rig.walk("com.microsoft.teams2"), Outcome::notFound);
    EXPECT_TRUE(rig.tree.closed.empty());
    EXPECT_TRUE(rig.tree.pressed.empty());
    const QStringList lines = rig.report().split('\n');
    ASSERT_GE(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith("Ombry · no hang-up button found in App · "));
    EXPECT_TRUE(lines[0].endsWith(" +0000"));
    EXPECT_EQ(lines[1], "window \"Zoom Meeting\"");
    EXPECT_EQ(lines[2], "  AXButton \"Mute\" id=muteButton");
    EXPECT_EQ(lines[3], "  AXButton \"End Meeting for All\"");
    struct stat info = {};
    ASSERT_EQ(::stat(QFile::encodeName(HangUpAX::reportPath(rig.dir.path())).constData(), &info),
              0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(HangUpAX, PressedThenAnswersTheQuestion)
{
    HangUpAXRig rig;
    rig.tree.addWindow("/w", "Meeting");
    rig.tree.add("/leave", "/w", button("Leave"));
    rig.tree.add("/answer", "/w", button("Just leave the call"));
    EXPECT_EQ(rig.walk("com.microsoft.teams2"), Outcome::pressed);
    EXPECT_EQ(rig.tree.pressed, (std::vector<QString>{"/leave", "/answer"}));
}

TEST(HangUpAX, ReportLinesStopAt400AndLabelsAt50)
{
    HangUpAXRig rig;
    rig.tree.addWindow("/w", "Call");
    for (int i = 0; i < 500; ++i)
        rig.tree.add(QString("/b%1").arg(i), "/w", button(QString(60, 'x'), QString(60, 'y')));
    QStringList report;
    rig.best(false, report);
    EXPECT_EQ(report.size(), 400);
    EXPECT_EQ(report[1], "  AXButton \"" + QString(50, 'x') + "\" id=" + QString(50, 'y'));
}

} // namespace
