#include "Tovo/health/Git.h"

#include "GitRepoRig.h"
#include "Tovo/health/DeployMap.h"
#include "Tovo/health/LineBuffer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/types.h>

#include <csignal>

namespace {

QStringList feedLines(const QList<QByteArray>& chunks, QString* all = nullptr)
{
    QStringList lines;
    LineBuffer buffer([&lines](const QString& line) { lines << line; });
    for (const QByteArray& chunk : chunks)
        buffer.feed(chunk);
    if (all)
        *all = buffer.all();
    return lines;
}

TEST(LineBuffer, SkipsEmptyLinesAndHoldsTheUnfinishedOne)
{
    QString all;
    EXPECT_EQ(feedLines({"x\n\ny\nz"}, &all), (QStringList{"x", "y"}));
    EXPECT_EQ(all, QStringLiteral("x\n\ny\nz"));
    EXPECT_EQ(feedLines({"a\r\n"}), QStringList{"a\r"});
}

TEST(LineBuffer, CarriesACharacterSplitBetweenChunks)
{
    const QByteArray word = QStringLiteral("café\n").toUtf8();
    const qsizetype split = word.indexOf('\xc3') + 1;
    QString all;
    EXPECT_EQ(feedLines({word.left(split), word.mid(split)}, &all), QStringList{"café"});
    EXPECT_EQ(all, QStringLiteral("café\n"));
}

Git::Out sh(const QString& script, double timeout = 30, double grace = 5)
{
    return Git::run(
        {.program = "/bin/sh", .args = {"-c", script}, .timeout = timeout, .grace = grace});
}

// Gone once it has no entry or is a zombie nobody reaped yet; SIGKILL lands
// asynchronously, so wait for that state.
bool gone(pid_t pid)
{
    QDeadlineTimer bound(10000);
    while (!bound.hasExpired()) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return true;
        const QByteArray fields = stat.readAll();
        if (fields.mid(fields.lastIndexOf(')') + 2, 1) == "Z")
            return true;
        QThread::msleep(20);
    }
    return false;
}

TEST(GitRun, MissingProgramGivesMinusOneAndNoLine)
{
    bool called = false;
    const Git::Out out =
        Git::run({.program = "/nonexistent/git", .timeout = 5, .line = [&called](const QString&) {
                      called = true;
                  }});
    EXPECT_EQ(out.code, -1);
    EXPECT_FALSE(out.text.isEmpty());
    EXPECT_FALSE(called);
}

TEST(GitRun, QuietEnvironmentMergedOutputAndNoInput)
{
    // cat would wait forever on a terminal or an open pipe
    const Git::Out out =
        sh("cat; echo \"$GIT_TERMINAL_PROMPT $GIT_ASKPASS $SSH_ASKPASS\"; echo err >&2; exit 3");
    EXPECT_EQ(out.code, 3);
    EXPECT_EQ(out.text, QStringLiteral("0 /usr/bin/false /usr/bin/false\nerr\n"));
}

TEST(GitRun, ChildIgnoringTermIsKilledAfterTheGrace)
{
    const Git::Out out = sh("trap '' TERM; echo $$; while :; do sleep 0.1; done", 0.3, 0.3);
    EXPECT_NE(out.code, 0);
    const pid_t pid = out.text.section('\n', 0, 0).toInt();
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(gone(pid));
}

TEST(GitRun, GrandchildHoldingThePipeIsEndedWithTheChild)
{
    // the grandchild keeps the pipe open and ignores TERM like an ssh helper might
    const Git::Out out =
        sh("(trap '' TERM; while :; do sleep 0.1; done) & echo $!; wait", 0.3, 0.3);
    EXPECT_NE(out.code, 0);
    const pid_t helper = out.text.section('\n', 0, 0).toInt();
    ASSERT_GT(helper, 0);
    EXPECT_TRUE(gone(helper));
}

// Starts nothing; says what would have started.
struct Spy
{
    QList<Git::RunRequest> started;
    Git::Tools tools()
    {
        return {.runner = [this](const Git::RunRequest& r) {
            started << r;
            return Git::Out{.code = 0, .text = "0123456789abcdef0123456789abcdef01234567\n"};
        }};
    }
};

TEST(GitMirror, RefusesUnsafeAddressesBeforeAnyProcess)
{
    const char* refused[] = {"--upload-pack=touch /tmp/owned",
                             "ext::sh -c touch% /tmp/owned",
                             "/tmp/repo",
                             "file:///tmp/repo",
                             "",
                             "-oProxyCommand=x@h:p",
                             "https://host/x.git\n--upload-pack=x"};
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        Spy spy;
        const auto result = Git::updateMirror(url, "/tmp/m/repo.git", spy.tools());
        ASSERT_TRUE(std::holds_alternative<GitError>(result));
        EXPECT_EQ(std::get<GitError>(result).message,
                  "git could not copy main: the repository address is not accepted");
        EXPECT_TRUE(spy.started.isEmpty());
    }
}

TEST(GitMirror, AcceptedAddressGoesAfterDashDashWithOnlyItsTransports)
{
    for (const char* url : {"https://git.example/p.git", "ssh://git@git.example/p.git",
                            "git@git.example:team/p.git"}) {
        SCOPED_TRACE(url);
        Spy spy;
        const QString mirror = QDir::temp().filePath("m/repo.git");
        const auto result = Git::updateMirror(url, mirror, spy.tools());
        ASSERT_TRUE(std::holds_alternative<QString>(result));
        ASSERT_EQ(spy.started.size(), 3); // clone, fetch, rev-parse
        const QStringList& clone = spy.started[0].args;
        EXPECT_EQ(clone.mid(0, 6),
                  (QStringList{"-c", "protocol.allow=never", "-c", "protocol.https.allow=always",
                               "-c", "protocol.ssh.allow=always"}));
        EXPECT_EQ(clone.mid(clone.indexOf("--")), (QStringList{"--", url, mirror}));
        const QStringList& fetch = spy.started[1].args;
        EXPECT_EQ(fetch.mid(fetch.indexOf("--")),
                  (QStringList{"--", url, "+refs/heads/main:refs/heads/main"}));
    }
}

TEST(GitChanged, ServedValueIsCheckedBeforeGit)
{
    const QString head = "0123456789abcdef0123456789abcdef01234567";
    struct Case
    {
        const char* served;
        bool refused;
    };
    const Case cases[] = {{"; rm -rf ~", true},
                          {"012345", true},
                          {"0123456789abcdef0123456789abcdef012345678", true},
                          {"0123456", false},
                          {"0123456789abcdef0123456789abcdef01234567", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.served);
        Spy spy;
        const auto result = Git::changed(c.served, head, "/nonexistent/repo.git", spy.tools());
        EXPECT_TRUE(spy.started.isEmpty());
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<GitError>(result));
            EXPECT_EQ(std::get<GitError>(result).message,
                      QStringLiteral("not a commit: ") + c.served);
        } else {
            ASSERT_TRUE(std::holds_alternative<QStringList>(result));
            EXPECT_TRUE(std::get<QStringList>(result).isEmpty());
        }
    }
}

TEST(GitLast, LastNonEmptyLine)
{
    EXPECT_EQ(Git::last(""), "no output");
    EXPECT_EQ(Git::last("\n\n"), "no output");
    EXPECT_EQ(Git::last("a\nb"), "b");
    EXPECT_EQ(Git::last("a\nb\n"), "b");
}

TEST_F(LocalRepo, MirrorFollowsMainAndChangesLandOnTheirServices)
{
    commit({"tovo-platform/server/notch.js", "client-portal/lib/ui.js", "CLAUDE.md"});
    const auto first = Git::updateMirror(url(), mirror(), tools);
    ASSERT_TRUE(std::holds_alternative<QString>(first))
        << std::get<GitError>(first).message.toStdString();
    const QString served = std::get<QString>(first);

    commit({"tovo-platform/app/café.js", "CLAUDE.md"});
    const auto second = Git::updateMirror(url(), mirror(), tools);
    ASSERT_TRUE(std::holds_alternative<QString>(second));
    const QString head = std::get<QString>(second);
    EXPECT_NE(head, served);

    const auto paths = Git::changed(served, head, mirror(), tools);
    ASSERT_TRUE(std::holds_alternative<QStringList>(paths));
    const QStringList changed = std::get<QStringList>(paths);
    EXPECT_EQ(DeployMap::waiting(changed, DeployTarget::app),
              QStringList{"tovo-platform/app/café.js"});
    EXPECT_EQ(DeployMap::waiting(changed, DeployTarget::clients).size(), 1);
    EXPECT_TRUE(DeployMap::waiting(changed, DeployTarget::kesh).isEmpty());

    const auto unknown = Git::changed("abcdef0", head, mirror(), tools);
    ASSERT_TRUE(std::holds_alternative<GitError>(unknown));
    EXPECT_EQ(std::get<GitError>(unknown).message, "commit abcdef0 is not on main");
}

TEST_F(LocalRepo, FileTransportIsRefusedUnlessAllowed)
{
    commit({"CLAUDE.md"});
    const auto result = Git::updateMirror(url(), mirror());
    ASSERT_TRUE(std::holds_alternative<GitError>(result));
    EXPECT_FALSE(QFile::exists(mirror() + "/HEAD"));
}

} // namespace
