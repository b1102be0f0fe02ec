// The folder watch on temporary folders: a folder let go says nothing more.
#include "platform/files/FolderWatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(FolderWatch, AFolderLetGoSaysNothingUntilWatchedAgain)
{
    QTemporaryDir let;
    QTemporaryDir kept;
    FolderWatch watch;
    ASSERT_TRUE(watch.add(let.path()));
    ASSERT_TRUE(watch.add(kept.path()));
    watch.remove(let.path());
    EXPECT_FALSE(watch.watching(let.path()));
    QStringList seen;
    QObject::connect(&watch, &FolderWatch::changed,
                     [&seen](const QStringList& paths) { seen += paths; });

    // the system tells in order: the kept folder's news comes after any of the other's
    touch(QDir(let.path()).filePath(QStringLiteral("a")));
    touch(QDir(kept.path()).filePath(QStringLiteral("b")));
    const QString b = QDir(kept.path()).filePath(QStringLiteral("b"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.contains(b); }, 5000));
    for (const QString& path : seen)
        EXPECT_FALSE(path.startsWith(let.path())) << path.toStdString();

    ASSERT_TRUE(watch.add(let.path()));
    const QString c = QDir(let.path()).filePath(QStringLiteral("c"));
    touch(c);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen.contains(c); }, 5000));
}

} // namespace
