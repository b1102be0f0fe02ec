#include "Tovo/health/DeployWatch.h"

#include "GitRepoRig.h"
#include "support/Until.h"

#include <QTextStream>

namespace {

class Watch : public LocalRepo
{
protected:
    DeployServices services()
    {
        return {.tools = tools,
                .repoURL = [this] { return url(); },
                .mirror = mirror(),
                .key = dir.filePath("brisel-deploy"),
                .destination = "deploy@server.test",
                .recheck =
                    [this] {
                        ++rechecks;
                        return QtFuture::makeReadyFuture();
                    }};
    }
    int rechecks = 0;
};

TEST_F(Watch, BeadsCountTheFilesWaitingForEachService)
{
    commit({"tovo-platform/server/notch.js", "client-portal/lib/ui.js"});
    const QString served = lastCommit();
    commit({"tovo-platform/app/café.js", "CLAUDE.md"});

    DeployWatch watch(services());
    DeployDTO record;
    record.app = DeployDTO::App{.commit = served};
    record.kesh = DeployDTO::Kesh{.commit = served.left(7)};
    record.clients = ServiceDTO{.commit = served};
    record.assistant = ServiceDTO{.commit = "-"};
    ASSERT_TRUE(finishes(watch.check(record)));

    EXPECT_EQ(watch.head(), lastCommit());
    EXPECT_FALSE(watch.note());
    const QList<Bead> want = {
        {DeployTarget::app, Bead::Waiting{1}, served},
        {DeployTarget::kesh, Bead::Live{}, served.left(7)},
        {DeployTarget::assistant, Bead::Unknown{"does not say its commit"}, std::nullopt},
        {DeployTarget::clients, Bead::Waiting{1}, served},
    };
    EXPECT_EQ(watch.beads(), want);

    ASSERT_TRUE(finishes(watch.check(std::nullopt)));
    EXPECT_TRUE(watch.head());
    EXPECT_TRUE(watch.beads().isEmpty());
}

TEST_F(Watch, AMirrorThatFailsLeavesANoteAndNoBeads)
{
    commit({"CLAUDE.md"});
    DeployServices refused = services();
    refused.repoURL = [this] { return bare(); }; // a local path
    DeployWatch watch(refused);
    ASSERT_TRUE(finishes(watch.check(DeployDTO{})));
    EXPECT_EQ(watch.note(), "git could not copy main: the repository address is not accepted");
    EXPECT_FALSE(watch.head());
    EXPECT_TRUE(watch.beads().isEmpty());
}

// A stand-in for ssh: writes its arguments, prints `lines` lines, exits with `code`.
QString fakeSsh(const QTemporaryDir& dir, int lines, int code)
{
    const QString path = dir.filePath("ssh");
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    QTextStream(&script) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > "
                         << dir.filePath("args") << "\ni=1; while [ $i -le " << lines
                         << " ]; do echo line $i; i=$((i+1)); done\n"
                         << "exit " << code << "\n";
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST_F(Watch, RemoteDeployKeepsTheLastLinesAndItsOutcome)
{
    QFile(dir.filePath("brisel-deploy")).open(QIODevice::WriteOnly);
    struct Case
    {
        int lines;
        int code;
        QStringList tail;
    };
    const Case cases[] = {
        {10, 0, {"line 8", "line 9", "line 10", "Done."}},
        {0, 3, {"Stopped with code 3."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DeployServices s = services();
        s.ssh = fakeSsh(dir, c.lines, c.code);
        DeployWatch watch(s);
        QFuture<void> done = watch.deploy(DeployTarget::clients);
        EXPECT_EQ(watch.running(), DeployTarget::clients);
        ASSERT_TRUE(finishes(done));
        EXPECT_FALSE(watch.running());
        EXPECT_EQ(watch.tail(), c.tail);
    }
    EXPECT_EQ(rechecks, 2);

    QFile args(dir.filePath("args"));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(
        QString::fromUtf8(args.readAll()).split('\n', Qt::SkipEmptyParts),
        (QStringList{"-o", "BatchMode=yes", "-o", "IdentitiesOnly=yes", "-o", "ConnectTimeout=8",
                     "-i", dir.filePath("brisel-deploy"), "deploy@server.test", "clients"}));
}

TEST_F(Watch, DeployIsRefusedForTheAppWithoutAKeyOrDuringAnother)
{
    DeployServices s = services();
    s.ssh = fakeSsh(dir, 0, 0);
    DeployWatch watch(s);
    EXPECT_FALSE(watch.hasKey());
    ASSERT_TRUE(finishes(watch.deploy(DeployTarget::kesh)));
    EXPECT_FALSE(QFile::exists(dir.filePath("args")));

    QFile(dir.filePath("brisel-deploy")).open(QIODevice::WriteOnly);
    EXPECT_TRUE(watch.hasKey());
    ASSERT_TRUE(finishes(watch.deploy(DeployTarget::app)));
    EXPECT_FALSE(QFile::exists(dir.filePath("args")));

    QFuture<void> first = watch.deploy(DeployTarget::kesh);
    QFuture<void> second = watch.deploy(DeployTarget::assistant);
    EXPECT_TRUE(second.isFinished());
    ASSERT_TRUE(finishes(first));
    EXPECT_EQ(rechecks, 1);
}

} // namespace
