// The rename window on a temporary folder: the name rules as the window
// applies them, a taken destination, the window closing, the 10 s undo offer
// on a queue and a wall clock the test moves.
#include "fakes/FakeWorkQueue.h"
#include "platform/files/FileOps.h"
#include "shelf/RenameModel.h"
#include "shelf/RenameSheet.h"
#include "shelf/RenameWindow.h"
#include "shelf/Shelf.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

class Rename : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a.pdf", "b.pdf", "c.pdf"})
            write(name, name);
        shelf =
            std::make_unique<Shelf>(std::vector<QUrl>{url("a.pdf"), url("b.pdf"), url("c.pdf")});
    }
    void TearDown() override { FileOps::setRenameCall({}); }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QUrl url(const QString& name) const { return QUrl::fromLocalFile(path(name)); }
    void write(const QString& name, const QByteArray& content) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    }
    std::vector<QUrl> items() const { return shelf->items(); }
    // Types a name and presses Rename.
    void renameTo(const QString& name)
    {
        win.model().setName(name);
        win.rename();
    }
    bool shown() const { return win.window() && win.window()->isVisible(); }

    QTemporaryDir dir;
    FakeWorkQueue queue;
    const QDateTime start = QDateTime(QDate(2026, 10, 8), QTime(9, 0), QTimeZone::utc());
    RenameWindow win{queue, [this] { return start.addMSecs(qint64(queue.now * 1000)); }};
    std::unique_ptr<Shelf> shelf;
};

TEST_F(Rename, ATrimmedNameMovesTheFileAndTheShelfEntryInPlace)
{
    shelf->select(url("b.pdf"), false, false);
    win.show(url("b.pdf"), shelf.get());
    ASSERT_TRUE(shown());
    EXPECT_EQ(win.model().name(), QStringLiteral("b.pdf"));

    renameTo(QStringLiteral("  Offer 2025.pdf\t"));
    EXPECT_EQ(read(QStringLiteral("Offer 2025.pdf")), QByteArray("b.pdf"));
    EXPECT_FALSE(QFile::exists(path("b.pdf")));
    EXPECT_EQ(items(), (std::vector<QUrl>{url("a.pdf"), url("Offer 2025.pdf"), url("c.pdf")}));
    EXPECT_TRUE(shelf->selection().contains(url("Offer 2025.pdf")));
    EXPECT_EQ(win.model().url(), url("Offer 2025.pdf"));
    ASSERT_TRUE(win.model().undo());
    EXPECT_EQ(win.model().undo()->from, url("b.pdf"));
    EXPECT_EQ(win.model().note(), std::nullopt);
    EXPECT_EQ(win.model().name(), QStringLiteral("  Offer 2025.pdf\t")); // the field keeps it
    EXPECT_TRUE(shown());                                                // the undo offer shows

    // the name now is the file's: Rename only closes the window
    win.rename();
    EXPECT_FALSE(shown());
    EXPECT_TRUE(QFile::exists(path("Offer 2025.pdf")));
}

TEST_F(Rename, EscapeClosesTheWindowAndRenamesNothing)
{
    win.show(url("b.pdf"), shelf.get());
    ASSERT_TRUE(shown());
    auto* sheet = win.window()->findChild<RenameSheet*>();
    ASSERT_NE(sheet, nullptr);
    // from the field, halfway through typing, and from the window itself
    for (QWidget* at : {static_cast<QWidget*>(sheet->field()), win.window()}) {
        SCOPED_TRACE(at->metaObject()->className());
        win.show(url("b.pdf"), shelf.get());
        ASSERT_TRUE(shown());
        QTest::keyClicks(sheet->field(), QStringLiteral(" new"));
        QTest::keyClick(at, Qt::Key_Escape);
        EXPECT_FALSE(shown());
    }
    EXPECT_EQ(read(QStringLiteral("b.pdf")), QByteArray("b.pdf"));
    EXPECT_EQ(items()[1], url("b.pdf"));
}

TEST_F(Rename, RefusedNamesChangeNothing)
{
    for (const char* name : {"a/b.pdf", ".hidden", "x:y", ".", "..", "   ", "\t"}) {
        SCOPED_TRACE(name);
        win.show(url("b.pdf"), shelf.get());
        renameTo(QString::fromUtf8(name));
        EXPECT_EQ(win.model().note(), QStringLiteral("Not a valid file name"));
        EXPECT_EQ(read(QStringLiteral("b.pdf")), QByteArray("b.pdf"));
        EXPECT_EQ(items()[1], url("b.pdf"));
        EXPECT_EQ(win.model().name(), QString::fromUtf8(name));
        EXPECT_FALSE(win.model().undo());
    }
}

TEST_F(Rename, TheUnchangedNameClosesTheWindow)
{
    win.show(url("b.pdf"), shelf.get());
    ASSERT_TRUE(shown());
    renameTo(QStringLiteral(" b.pdf "));
    EXPECT_FALSE(shown());
    EXPECT_EQ(read(QStringLiteral("b.pdf")), QByteArray("b.pdf"));
    EXPECT_FALSE(win.model().undo());
    EXPECT_EQ(win.model().note(), std::nullopt);
}

TEST_F(Rename, ATakenNameIsRefusedAndTheOtherFileStays)
{
    win.show(url("b.pdf"), shelf.get());
    renameTo(QStringLiteral("c.pdf"));
    EXPECT_EQ(win.model().note(), QStringLiteral("A file with that name is already there"));
    EXPECT_EQ(read(QStringLiteral("c.pdf")), QByteArray("c.pdf"));
    EXPECT_EQ(read(QStringLiteral("b.pdf")), QByteArray("b.pdf"));
    EXPECT_EQ(items()[1], url("b.pdf"));

    // a dangling link holds its name as well
    ASSERT_TRUE(QFile::link(path("gone"), path("link.pdf")));
    renameTo(QStringLiteral("link.pdf"));
    EXPECT_EQ(win.model().note(), QStringLiteral("A file with that name is already there"));
    EXPECT_EQ(read(QStringLiteral("b.pdf")), QByteArray("b.pdf"));
}

TEST_F(Rename, TheMoveItselfNeverReplaces)
{
    // a file that appears between the look and the move: the system says it exists
    FileOps::setRenameCall([](const char*, const char*) {
        errno = EEXIST;
        return -1;
    });
    win.show(url("b.pdf"), shelf.get());
    renameTo(QStringLiteral("new.pdf"));
    EXPECT_EQ(win.model().note(), QStringLiteral("A file with that name is already there"));

    FileOps::setRenameCall([](const char*, const char*) {
        errno = EACCES;
        return -1;
    });
    renameTo(QStringLiteral("new.pdf"));
    EXPECT_EQ(win.model().note(), QStringLiteral("The system refused: ") + qt_error_string(EACCES));
    EXPECT_EQ(read(QStringLiteral("b.pdf")), QByteArray("b.pdf"));
    EXPECT_EQ(items()[1], url("b.pdf"));
    EXPECT_FALSE(win.model().undo());
}

TEST_F(Rename, UndoWithinTenSecondsRestoresTheName)
{
    win.show(url("b.pdf"), shelf.get());
    renameTo(QStringLiteral("x.pdf"));
    ASSERT_TRUE(QFile::exists(path("x.pdf")));
    queue.advance(9.9);
    win.undoRename();
    EXPECT_EQ(read(QStringLiteral("b.pdf")), QByteArray("b.pdf"));
    EXPECT_FALSE(QFile::exists(path("x.pdf")));
    EXPECT_EQ(items(), (std::vector<QUrl>{url("a.pdf"), url("b.pdf"), url("c.pdf")}));
    EXPECT_EQ(win.model().name(), QStringLiteral("b.pdf"));
    EXPECT_EQ(win.model().url(), url("b.pdf"));
    EXPECT_FALSE(win.model().undo());
}

TEST_F(Rename, FromTenSecondsOnUndoDoesNothingAndTheButtonGoesAtTheCheck)
{
    win.show(url("b.pdf"), shelf.get());
    auto* sheet = win.window()->findChild<RenameSheet*>();
    ASSERT_NE(sheet, nullptr);
    renameTo(QStringLiteral("x.pdf"));
    EXPECT_TRUE(sheet->undoButton()->isVisibleTo(sheet));
    queue.advance(10.0);
    win.undoRename();
    EXPECT_TRUE(QFile::exists(path("x.pdf")));
    EXPECT_EQ(items()[1], url("x.pdf"));
    EXPECT_TRUE(win.model().undo()); // offered until the check
    queue.advance(0.19);
    EXPECT_TRUE(win.model().undo());
    queue.advance(0.02);
    EXPECT_FALSE(win.model().undo());
    EXPECT_FALSE(sheet->undoButton()->isVisibleTo(sheet));
}

TEST_F(Rename, ASecondRenameKeepsItsOwnOffer)
{
    win.show(url("b.pdf"), shelf.get());
    renameTo(QStringLiteral("x.pdf"));
    queue.advance(5);
    renameTo(QStringLiteral("y.pdf"));
    queue.advance(5.3); // the first check: the second offer runs until 15 s
    ASSERT_TRUE(win.model().undo());
    win.undoRename();
    EXPECT_TRUE(QFile::exists(path("x.pdf")));
    EXPECT_FALSE(QFile::exists(path("y.pdf")));
    EXPECT_EQ(items()[1], url("x.pdf"));
}

TEST_F(Rename, AnotherShowEndsTheOffer)
{
    win.show(url("b.pdf"), shelf.get());
    renameTo(QStringLiteral("x.pdf"));
    win.show(url("a.pdf"), shelf.get());
    EXPECT_FALSE(win.model().undo());
    EXPECT_FALSE(win.model().undoUntil());
    win.undoRename();
    EXPECT_TRUE(QFile::exists(path("x.pdf")));
    EXPECT_FALSE(QFile::exists(path("b.pdf")));
}

TEST_F(Rename, AnUndoOntoATakenNameSaysSoAndKeepsTheOffer)
{
    win.show(url("b.pdf"), shelf.get());
    renameTo(QStringLiteral("x.pdf"));
    write(QStringLiteral("b.pdf"), "newcomer");
    win.undoRename();
    EXPECT_EQ(win.model().note(), QStringLiteral("Could not undo: ") + qt_error_string(EEXIST));
    EXPECT_EQ(read(QStringLiteral("b.pdf")), QByteArray("newcomer"));
    EXPECT_EQ(read(QStringLiteral("x.pdf")), QByteArray("b.pdf"));
    EXPECT_TRUE(win.model().undo());
}

TEST_F(Rename, AGoneShelfStillLetsTheFileBeRenamed)
{
    win.show(url("b.pdf"), shelf.get());
    shelf.reset();
    renameTo(QStringLiteral("x.pdf"));
    EXPECT_TRUE(QFile::exists(path("x.pdf")));
    EXPECT_EQ(win.model().shelf(), nullptr);
}

} // namespace
