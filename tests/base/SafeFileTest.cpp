// The files the program keeps, on a file system that refuses a write and with
// a FIFO in a file's place. Each case runs in a child process: only there can
// the file size limit refuse writes for real, and a read that waits forever is
// stopped at the bound without holding the test up.
#include "Desk/widgets/DeskNotes.h"
#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeWorkQueue.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>

namespace {

// More than a refused child may write, less than Qt's write buffer: a
// buffered save would reach the disk only inside commit().
const QString kSafeFileNewText(8000, u'n');
constexpr rlim_t kSafeFileLimit = 1024; // bytes a child's file may grow to

QByteArray safeFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// What a child gave: its exit code, -1 when it was stopped at the bound, and
// what it wrote on standard error.
struct SafeFileChild
{
    int code = -1;
    QString said;
};

// Runs `body` in a child process, then the child leaves at once: no thread of
// the test's is needed there. With `fileLimit` no file of the child grows
// past that many bytes and SIGXFSZ is ignored, so that a write beyond it
// fails as it would on a full disk.
SafeFileChild safeFileInChild(const QString& errorFile, std::optional<rlim_t> fileLimit,
                              const std::function<int()>& body)
{
    const QByteArray errorPath = QFile::encodeName(errorFile);
    const pid_t parent = ::getpid();
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return {};
    }
    if (pid == 0) {
        // a child stuck on a FIFO goes with the test, whatever ends it
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(102);
        const int err = ::open(errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (err < 0 || ::dup2(err, STDERR_FILENO) < 0)
            ::_exit(100);
        if (fileLimit) {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = *fileLimit;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(101);
        }
        ::_exit(body());
    }
    // only a fault keeps the child past the bound, a slow machine merely takes
    // longer; two bounds fit in the test's own time limit
    const QDeadlineTimer bound(30000);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) != pid) {
        if (bound.hasExpired()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return {.code = -1, .said = QString::fromUtf8(safeFileBytes(errorFile))};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            .said = QString::fromUtf8(safeFileBytes(errorFile))};
}

// One file the program keeps: `body` runs in the child against `folder` and
// gives 0 when what it kept in memory is what the row expects; `said` is what
// the child must have written on standard error.
struct SafeFileCase
{
    const char* name;
    const char* file;
    std::function<int(const QString& folder)> body;
    const char* said;
};

// A feature's report is shown in the window: the child prints it.
void safeFileTell(const std::optional<QString>& problem)
{
    if (problem)
        std::fputs((*problem + u'\n').toUtf8().constData(), stderr);
}

int safeFileNotesEdit(const QString& folder)
{
    FakeWorkQueue queue;
    DeskNotes notes({.folder = folder, .queue = &queue});
    notes.load();
    notes.edit(kSafeFileNewText);
    notes.saveNow();
    safeFileTell(notes.problem());
    return notes.text() == kSafeFileNewText ? 0 : 1;
}

int safeFileNotesOpen(const QString& folder)
{
    FakeWorkQueue queue;
    DeskNotes notes({.folder = folder, .queue = &queue});
    notes.load();
    safeFileTell(notes.problem());
    return notes.readOnly() ? 0 : 1;
}

bool safeFileIsFifo(const QString& path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace

TEST(SafeFile, RefusedSaveKeepsTheOldFileByteForByte)
{
    const QByteArray old = "{\"music.on\": true, \"shelf.items\": [\"kept\"]}\n";
    const SafeFileCase cases[] = {
        {.name = "settings",
         .file = "settings.json",
         .body =
             [](const QString& folder) {
                 const auto settings =
                     Defaults::openFile(folder + QStringLiteral("/settings.json"));
                 settings->set(QStringLiteral("shelf.items"), kSafeFileNewText);
                 return settings->string(QStringLiteral("shelf.items")) == kSafeFileNewText ? 0 : 1;
             },
         .said = "[prefs] cannot write settings.json — the change holds for this run only"},
        {.name = "notes",
         .file = "notes.txt",
         .body = safeFileNotesEdit,
         .said = "Couldn't save the notes: "},
    };
    for (const SafeFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/data");
        const QString path = folder + u'/' + QString::fromLatin1(c.file);
        ASSERT_TRUE(QDir().mkpath(folder));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(old), old.size());
        }
        const SafeFileChild run = safeFileInChild(dir.path() + QStringLiteral("/stderr"),
                                                  kSafeFileLimit, [&] { return c.body(folder); });
        EXPECT_EQ(run.code, 0) << "the change holds in memory; the child said: "
                               << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QString::fromUtf8(c.said))) << run.said.toStdString();
        const QByteArray now = safeFileBytes(path);
        EXPECT_TRUE(now == old) << "it holds " << now.size()
                                << " bytes: " << now.left(80).toStdString();
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QString::fromLatin1(c.file)})
            << "nothing half written beside it";
    }
}

TEST(SafeFile, FifoInAFilesPlaceIsRefusedAtOnce)
{
    const SafeFileCase cases[] = {
        {.name = "settings",
         .file = "settings.json",
         .body =
             [](const QString& folder) {
                 const auto settings =
                     Defaults::openFile(folder + QStringLiteral("/settings.json"));
                 return settings->isPersistent() ? 1 : 0;
             },
         .said = "[prefs] cannot read settings.json (not a regular file) — using the defaults, "
                 "read-only for this run"},
        {.name = "notes",
         .file = "notes.txt",
         .body = safeFileNotesOpen,
         .said = "Couldn't read the notes file — opened read-only so nothing overwrites it. (not "
                 "a regular file)"},
    };
    for (const SafeFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.path() + QStringLiteral("/data");
        const QString path = folder + u'/' + QString::fromLatin1(c.file);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const SafeFileChild run = safeFileInChild(dir.path() + QStringLiteral("/stderr"),
                                                  std::nullopt, [&] { return c.body(folder); });
        EXPECT_NE(run.code, -1) << "the read waited on the FIFO";
        EXPECT_EQ(run.code, 0) << run.said.toStdString();
        EXPECT_TRUE(run.said.contains(QString::fromUtf8(c.said))) << run.said.toStdString();
        EXPECT_TRUE(safeFileIsFifo(path)) << "left where it is";
    }
}
