// The note pad and the to-do list on files in a temporary folder, on a clock
// and a delay queue the test moves; a file that cannot be read comes from a
// reader that refuses, whoever runs the test.
#include "Desk/widgets/DeskNotes.h"
#include "Desk/widgets/DeskTodos.h"
#include "Desk/widgets/WidgetJson.h"
#include "TestPrint.h"
#include "fakes/FakeWorkQueue.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QDateTime kNow(QDate(2026, 10, 1), QTime(9, 0), QTimeZone::utc());

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

Defaults::FileRead refuse(const QString&)
{
    return {Defaults::FileRead::Kind::refused, {}, QStringLiteral("Permission denied")};
}

struct NotesRig
{
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/support");
    FakeWorkQueue queue;
    QDateTime now = kNow;
    Defaults::FileReader read; // empty: the disk
    std::unique_ptr<DeskNotes> notes;

    DeskNotes& make()
    {
        notes = std::make_unique<DeskNotes>(DeskNotes::Services{
            .folder = folder, .read = read, .queue = &queue, .now = [this] { return now; }});
        notes->load();
        return *notes;
    }
    QString file() const { return folder + QStringLiteral("/notes.txt"); }
    QString versions() const { return folder + QStringLiteral("/notes-versions"); }
    QStringList copies() const { return QDir(versions()).entryList(QDir::Files, QDir::Name); }
    // an edit, then the pause that saves it
    void type(const QString& text, double afterSeconds)
    {
        now = now.addMSecs(qint64(afterSeconds * 1000));
        notes->edit(text);
        queue.advance(DeskNotes::kDelay);
        now = now.addMSecs(qint64(DeskNotes::kDelay * 1000));
    }
};

TEST(DeskNotes, SavesOneSecondAfterTheLastEditOnly)
{
    NotesRig rig;
    DeskNotes& notes = rig.make();
    notes.edit(QStringLiteral("a"));
    rig.queue.advance(0.6);
    notes.edit(QStringLiteral("ab"));
    rig.queue.advance(0.6);
    EXPECT_EQ(readAll(rig.file()), "<missing>") << "typing on restarts the delay";
    rig.queue.advance(0.4);
    EXPECT_EQ(readAll(rig.file()), "ab");
    EXPECT_EQ(notes.savedAt(), kNow);
    EXPECT_TRUE(rig.copies().isEmpty()) << "an empty old text is never copied";
}

TEST(DeskNotes, AVersionCopyAtMostEveryTwoMinutes)
{
    NotesRig rig;
    writeFile(rig.file(), "old");
    rig.make();
    rig.type(QStringLiteral("one"), 0); // the first save of a run copies
    EXPECT_EQ(rig.copies(), QStringList{"20261001-090000.txt"});
    EXPECT_EQ(readAll(rig.versions() + QStringLiteral("/20261001-090000.txt")), "old");

    rig.type(QStringLiteral("two"), 60 - DeskNotes::kDelay); // 60 s after the copy
    EXPECT_EQ(rig.copies().size(), 1);
    EXPECT_EQ(readAll(rig.file()), "two");

    rig.type(QStringLiteral("three"), 59); // 120 s after it
    EXPECT_EQ(rig.copies(), (QStringList{"20261001-090000.txt", "20261001-090200.txt"}));
    EXPECT_EQ(readAll(rig.versions() + QStringLiteral("/20261001-090200.txt")), "two");
}

TEST(DeskNotes, TheRingKeepsTwentyCopiesAndOtherFiles)
{
    NotesRig rig;
    for (int i = 1; i <= 20; ++i)
        writeFile(rig.versions() +
                      QStringLiteral("/20260901-0900%1.txt").arg(i, 2, 10, QLatin1Char('0')),
                  "v");
    writeFile(rig.versions() + QStringLiteral("/keep-me"), "mine");
    writeFile(rig.file(), "old");
    rig.make();
    rig.type(QStringLiteral("new"), 0);
    const QStringList left = rig.copies();
    EXPECT_EQ(left.size(), 21);
    EXPECT_FALSE(left.contains(QStringLiteral("20260901-090001.txt"))) << "the oldest went";
    EXPECT_TRUE(left.contains(QStringLiteral("20261001-090000.txt")));
    EXPECT_TRUE(left.contains(QStringLiteral("keep-me")));
}

TEST(DeskNotes, AFileThatCannotBeReadOpensReadOnlyAndIsNeverWritten)
{
    NotesRig rig;
    writeFile(rig.file(), "precious");
    rig.read = refuse;
    DeskNotes& notes = rig.make();
    EXPECT_TRUE(notes.readOnly());
    EXPECT_EQ(notes.problem(),
              QStringLiteral("Couldn't read the notes file — opened read-only so nothing "
                             "overwrites it. (Permission denied)"));
    notes.edit(QStringLiteral("over"));
    notes.saveNow();
    rig.queue.advance(5);
    EXPECT_EQ(notes.text(), QString());
    EXPECT_EQ(readAll(rig.file()), "precious");
    EXPECT_FALSE(QDir(rig.versions()).exists());

    NotesRig bad;
    writeFile(bad.file(), "caf\xC3");
    EXPECT_TRUE(bad.make().readOnly()) << "text that is not UTF-8 is not replaced either";
}

TEST(DeskNotes, QuittingSavesAnEditStillInItsDelay)
{
    NotesRig rig;
    DeskNotes& notes = rig.make();
    notes.edit(QStringLiteral("last words"));
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec(); // emits aboutToQuit as it ends
    EXPECT_EQ(readAll(rig.file()), "last words");
}

TEST(DeskNotes, AFailedSaveSaysSoUntilOneSucceeds)
{
    NotesRig rig;
    writeFile(rig.file(), "old");
    DeskNotes& notes = rig.make();
    // a folder where the file should go makes the save fail
    QFile::remove(rig.file());
    QDir().mkpath(rig.file());
    notes.edit(QStringLiteral("new"));
    notes.saveNow();
    ASSERT_TRUE(notes.problem().has_value());
    EXPECT_TRUE(notes.problem()->startsWith(QStringLiteral("Couldn't save the notes: ")));
    EXPECT_FALSE(notes.savedAt().has_value());

    QDir(rig.file()).removeRecursively();
    notes.saveNow(); // the text in memory is tried again
    EXPECT_FALSE(notes.problem().has_value());
    EXPECT_EQ(readAll(rig.file()), "new");
}

TEST(DeskNotes, FilesAre0600AndFolders0700)
{
    NotesRig rig;
    writeFile(rig.file(), "old");
    ::chmod(QFile::encodeName(rig.file()).constData(), 0644);
    rig.make();
    rig.type(QStringLiteral("new"), 0);
    const auto mode = [](const QString& path) {
        struct stat info
        {
        };
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0u;
    };
    EXPECT_EQ(mode(rig.file()), 0600u) << "a replaced file takes the private mode too";
    EXPECT_EQ(mode(rig.versions()), 0700u);
    ASSERT_EQ(rig.copies().size(), 1);
    EXPECT_EQ(mode(rig.versions() + u'/' + rig.copies()[0]), 0600u);

    NotesRig fresh;
    fresh.make();
    fresh.type(QStringLiteral("first"), 0);
    EXPECT_EQ(mode(fresh.folder), 0700u) << "the folder made for the first save";
    EXPECT_EQ(mode(fresh.file()), 0600u);
}

// ---- to-dos ----

struct TodosRig
{
    QTemporaryDir dir;
    QDateTime now = kNow;
    Defaults::FileReader read;
    int ids = 0;
    std::unique_ptr<DeskTodos> todos;

    DeskTodos& make()
    {
        todos = std::make_unique<DeskTodos>(
            DeskTodos::Services{.folder = dir.path(),
                                .read = read,
                                .now = [this] { return now; },
                                .makeId = [this] { return QStringLiteral("i%1").arg(++ids); }});
        todos->load();
        return *todos;
    }
    QString file() const { return dir.path() + QStringLiteral("/todo.json"); }
    QStringList texts() const
    {
        QStringList out;
        for (const DeskTodo& t : todos->items())
            out << t.text;
        return out;
    }
};

TEST(DeskTodos, AddTrimsAndKeepsTheOrder)
{
    TodosRig rig;
    DeskTodos& todos = rig.make();
    todos.add(QStringLiteral("  milk \n"));
    todos.add(QStringLiteral(" \n\t "));
    EXPECT_EQ(rig.texts(), QStringList{"milk"});
    rig.now = kNow.addSecs(10);
    todos.add(QStringLiteral("bread"));
    rig.now = kNow.addSecs(20);
    todos.toggle(QStringLiteral("i1")); // milk done
    rig.now = kNow.addSecs(30);
    todos.add(QStringLiteral("eggs"));
    EXPECT_EQ(rig.texts(), (QStringList{"bread", "eggs", "milk"})) << "new open ones above done";
    EXPECT_EQ(todos.open(), 2);
    todos.toggle(QStringLiteral("i1")); // open again: back at the place of its time
    EXPECT_EQ(rig.texts(), (QStringList{"milk", "bread", "eggs"}));
    EXPECT_FALSE(todos.items()[0].doneAt.has_value());

    const QByteArray saved = readAll(rig.file());
    EXPECT_EQ(WidgetJson::todos(saved), todos.items());
    EXPECT_FALSE(saved.contains(' ')) << "compact JSON";
}

TEST(DeskTodos, DoneOnesLeaveAtLoadAfterAWeek)
{
    TodosRig rig;
    const QList<DeskTodo> stored = {
        {"a", "eight days", true, kNow.addDays(-9), kNow.addDays(-8)},
        {"b", "six days", true, kNow.addDays(-9), kNow.addDays(-6)},
        {"c", "ancient", false, kNow.addDays(-400), {}},
    };
    writeFile(rig.file(), WidgetJson::encode(stored));
    DeskTodos& todos = rig.make();
    EXPECT_EQ(rig.texts(), (QStringList{"ancient", "six days"}));
    EXPECT_EQ(WidgetJson::todos(readAll(rig.file())), stored) << "nothing written at load";
    todos.remove(QStringLiteral("nobody"));
    EXPECT_EQ(WidgetJson::todos(readAll(rig.file()))->size(), 2) << "any change rewrites it";
}

TEST(DeskTodos, AFileThatDoesNotReadIsLeftUntouched)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        bool refused;
    };
    const Case cases[] = {
        {"an_object_not_an_array", R"({"id":"a"})", false},
        {"not_json", "milk, bread", false},
        {"the_reader_refuses", "[]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TodosRig rig;
        writeFile(rig.file(), c.content);
        if (c.refused)
            rig.read = refuse;
        DeskTodos& todos = rig.make();
        EXPECT_TRUE(todos.readOnly());
        todos.add(QStringLiteral("milk"));
        todos.toggle(QStringLiteral("a"));
        todos.remove(QStringLiteral("a"));
        EXPECT_TRUE(todos.items().isEmpty());
        EXPECT_EQ(readAll(rig.file()), c.content);
    }

    TodosRig missing;
    DeskTodos& todos = missing.make();
    EXPECT_FALSE(todos.readOnly()) << "only a missing file starts an empty, writable list";
    todos.add(QStringLiteral("milk"));
    EXPECT_EQ(WidgetJson::todos(readAll(missing.file()))->size(), 1);
}

} // namespace
