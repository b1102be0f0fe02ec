#include "base/Defaults.h"

#include "TestPrint.h"
#include "base/Identity.h"
#include "base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

class DefaultsFile : public testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.path() + QStringLiteral("/domain/settings.json"); }
    QStringList folder() const
    {
        return QDir(QFileInfo(path()).absolutePath()).entryList(QDir::Files);
    }
};

// A file that is there but gives an I/O error, as a refused permission would.
Defaults::FileRead refusedRead(const QString&)
{
    return {Defaults::FileRead::Kind::refused, {}, QStringLiteral("Input/output error")};
}

TEST_F(DefaultsFile, TypedReadsDecideByStoredType)
{
    writeAll(path(), R"({"flag": true, "text": "true", "count": 3, "ratio": 0.5,
                         "whole": 2.0, "blob": {"$data": "AAEC"}, "list": [1, "a"],
                         "obj": {"k": false}})");
    const auto d = Defaults::openFile(path());
    EXPECT_EQ(d->boolValue("flag"), true);
    EXPECT_EQ(d->boolValue("text"), std::nullopt) << "a string \"true\" is not a Bool";
    EXPECT_EQ(d->boolOr("text", false), false);
    EXPECT_EQ(d->boolValue("count"), std::nullopt);
    EXPECT_EQ(d->integer("count"), 3);
    EXPECT_EQ(d->integer("ratio"), std::nullopt);
    EXPECT_EQ(d->number("count"), 3.0);
    EXPECT_EQ(d->number("ratio"), 0.5);
    EXPECT_EQ(d->integer("whole"), std::nullopt) << "2.0 stays a double";
    EXPECT_EQ(d->number("flag"), std::nullopt);
    EXPECT_EQ(d->string("text"), QStringLiteral("true"));
    EXPECT_EQ(d->string("count"), std::nullopt);
    EXPECT_EQ(d->data("blob"), QByteArray::fromHex("000102"));
    ASSERT_TRUE(d->array("list"));
    EXPECT_EQ(d->array("list")->size(), 2);
    ASSERT_TRUE(d->object("obj"));
    EXPECT_EQ(d->object("obj")->value("k").typeId(), QMetaType::Bool);
    EXPECT_FALSE(d->contains("missing"));
    EXPECT_EQ(d->number("missing"), std::nullopt);
}

TEST_F(DefaultsFile, WritesKeepTypesAcrossReload)
{
    {
        const auto d = Defaults::openFile(path());
        d->set("b", true);
        d->set("i", qint64(9007199254740993)); // not exact as a double
        d->set("f", 2.0);
        d->set("s", QStringLiteral("ünï"));
        d->set("d", QByteArray("\x00\xff", 2));
        d->set("gone", 1);
        d->remove("gone");
    }
    const QByteArray text = readAll(path());
    EXPECT_TRUE(text.contains("\"f\": 2.0")) << text.constData();
    EXPECT_TRUE(text.contains("9007199254740993")) << text.constData();
    const auto d = Defaults::openFile(path());
    EXPECT_EQ(d->boolValue("b"), true);
    EXPECT_EQ(d->integer("i"), qint64(9007199254740993));
    EXPECT_EQ(d->integer("f"), std::nullopt);
    EXPECT_EQ(d->number("f"), 2.0);
    EXPECT_EQ(d->string("s"), QStringLiteral("ünï"));
    EXPECT_EQ(d->data("d"), QByteArray("\x00\xff", 2));
    EXPECT_FALSE(d->contains("gone"));
    EXPECT_EQ(QFileInfo(path()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

TEST_F(DefaultsFile, UnparsableFileIsMovedAsideNotLost)
{
    const QByteArray bad = "{\"music.on\": true,\x01 }";
    writeAll(path(), bad);
    const auto d = Defaults::openFile(path());
    EXPECT_TRUE(d->keys().isEmpty());
    const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                  .entryList({QStringLiteral("settings.json.unreadable-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(readAll(QFileInfo(path()).absolutePath() + u'/' + aside.first()), bad);
    d->set("music.on", false);
    EXPECT_EQ(Defaults::openFile(path())->boolValue("music.on"), false);
}

TEST_F(DefaultsFile, FileThatCannotBeReadIsNeverWrittenOver)
{
    const QByteArray kept = R"({"music.on": true})";
    writeAll(path(), kept);
    testing::internal::CaptureStderr();
    const auto d = Defaults::openFile(path(), refusedRead);
    EXPECT_FALSE(d->contains("music.on"));
    EXPECT_FALSE(d->isPersistent());
    d->set("music.on", false);
    d->set("hover.tau", 0.2);
    d->remove("hover.tau");
    d->merge({{"migratedFromBrisel", true}});
    const QString said = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_EQ(readAll(path()), kept);
    EXPECT_EQ(folder(), QStringList{QStringLiteral("settings.json")}) << "nothing beside it either";
    // one line, said once, with the reason and what follows from it
    EXPECT_EQ(said.count(u'\n'), 1) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("settings.json (Input/output error)")))
        << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("nothing will be written"))) << said.toStdString();
    // the changes hold for the run
    EXPECT_EQ(d->boolValue("music.on"), false);
}

TEST_F(DefaultsFile, DiskReaderTellsAbsentFromRefused)
{
    using Kind = Defaults::FileRead::Kind;
    EXPECT_EQ(Defaults::readFromDisk(path()).kind, Kind::absent);
    // a folder where the file belongs: there, and no read gets through
    ASSERT_TRUE(QDir().mkpath(path()));
    const Defaults::FileRead inPlace = Defaults::readFromDisk(path());
    EXPECT_EQ(inPlace.kind, Kind::refused);
    EXPECT_FALSE(inPlace.error.isEmpty());
    ASSERT_TRUE(QDir().rmdir(path()));
    writeAll(path(), "{}");
    const Defaults::FileRead file = Defaults::readFromDisk(path());
    EXPECT_EQ(file.kind, Kind::read);
    EXPECT_EQ(file.bytes, "{}");
}

TEST_F(DefaultsFile, NonObjectTopLevelCountsAsUnreadable)
{
    writeAll(path(), "[1, 2]");
    const auto d = Defaults::openFile(path());
    EXPECT_TRUE(d->keys().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

// A settings file whose object holds arrays nested inside one another, the
// object itself counting as the first level.
QByteArray nestedLevels(int levels)
{
    return "{\"deep\": " + QByteArray(levels - 1, '[') + QByteArray(levels - 1, ']') + "}";
}

TEST_F(DefaultsFile, NestingIsReadUpToSixtyFourLevels)
{
    struct Case
    {
        int levels;
        bool read;
    };
    for (const Case& c : {Case{64, true}, Case{65, false}, Case{100001, false}}) {
        SCOPED_TRACE(c.levels);
        QDir(QFileInfo(path()).absolutePath()).removeRecursively();
        writeAll(path(), nestedLevels(c.levels));
        const auto d = Defaults::openFile(path());
        EXPECT_EQ(d->array("deep").has_value(), c.read);
        // past the limit it is a file that does not parse: moved aside, kept
        EXPECT_EQ(QFile::exists(path()), c.read);
        const QStringList aside = QDir(QFileInfo(path()).absolutePath())
                                      .entryList({QStringLiteral("settings.json.unreadable-*")});
        EXPECT_EQ(aside.size(), c.read ? 0 : 1);
    }
}

TEST(DefaultsStandard, InMemoryDomainCopiesAndNeverWritesBack)
{
    const QString file = Paths::settingsFile(QString::fromLatin1(Identity::bundleId));
    Defaults::resetStandard();
    Defaults::standard().set("hover.tau", 0.2);
    const QByteArray before = readAll(file);
    ASSERT_FALSE(before.isEmpty());

    Defaults::useInMemoryDomain();
    EXPECT_EQ(Defaults::standard().number("hover.tau"), 0.2);
    EXPECT_FALSE(Defaults::standard().isPersistent());
    Defaults::standard().set("hover.tau", 0.1);
    Defaults::standard().set("extra", true);
    EXPECT_EQ(readAll(file), before);

    Defaults::resetStandard();
    EXPECT_EQ(Defaults::standard().number("hover.tau"), 0.2);
    Defaults::standard().remove("hover.tau");
    Defaults::resetStandard();
}

} // namespace
