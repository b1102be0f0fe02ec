#include "shell/DemoDrivers.h"

#include "TestPrint.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using DemoDrivers::parse;

TEST(DemoDrivers, SwitchParsing)
{
    EXPECT_FALSE(parse({}).contentOpen());
    EXPECT_FALSE(parse({}).shelf.has_value());

    const auto s = parse({{"BRISEL_DEMO_SHELF", "9"},
                          {"BRISEL_TALL", "true"},
                          {"BRISEL_DEMO_VOLUME", "2"},
                          {"BRISEL_DEMO_PRESSURE", "abc"},
                          {"BRISEL_DEMO_POINTER", "200,,40"}});
    EXPECT_EQ(s.shelf, 9);
    EXPECT_FALSE(s.tall) << "only exactly 1 turns the tall detent on";
    EXPECT_EQ(s.volume, 2.0);
    EXPECT_FALSE(s.pressure.has_value());
    EXPECT_EQ(s.pointer, QPointF(200, 40));
    EXPECT_TRUE(s.contentOpen());
    EXPECT_FALSE(parse({{"BRISEL_DEMO_VOLUME", "0.5"}}).contentOpen())
        << "the closed vial keeps the notch closed";
    EXPECT_TRUE(parse({{"BRISEL_DEMO_VOLUME_OPEN", "0.5"}}).contentOpen());

    struct Case
    {
        const char* value;
        bool point;
    };
    for (const Case c :
         {Case{"200", false}, Case{"1,2,3", false}, Case{"x,2", false}, Case{" 3 , 4 ", true}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(parse({{"BRISEL_DEMO_POINTER", c.value}}).pointer.has_value(), c.point);
    }
    EXPECT_FALSE(parse({{"BRISEL_DEMO_SHELF", "2.5"}}).shelf.has_value());
    EXPECT_EQ(parse({{"BRISEL_DEMO_SHELF", "-1"}}).shelf, -1);
}

TEST(DemoDrivers, SwipeRubberBand)
{
    EXPECT_DOUBLE_EQ(DemoDrivers::swipeOffset(100), 100);
    EXPECT_NEAR(DemoDrivers::swipeOffset(300), 150 + 75 * (1 - 1 / (150 * 0.55 / 75 + 1)), 1e-12);
    EXPECT_NEAR(DemoDrivers::swipeOffset(300), 189.29, 0.01);
    EXPECT_DOUBLE_EQ(DemoDrivers::swipeOffset(-300), -DemoDrivers::swipeOffset(300));
}

TEST(DemoDrivers, FilesLiveInAPrivateFolderAndCycleTheirNames)
{
    const std::vector<QUrl> files = DemoDrivers::makeDemoFiles(9);
    ASSERT_EQ(files.size(), 9u);
    EXPECT_EQ(QFileInfo(files[7].toLocalFile()).fileName(), "Floor plan.pdf");
    EXPECT_EQ(QFileInfo(files[8].toLocalFile()).fileName(), "Moodboard.png");
    EXPECT_EQ(files[0], files[7]);
    QFile f(files[2].toLocalFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Ombry demo\n"));
    const QFileInfo folder(DemoDrivers::demoFolder());
    EXPECT_TRUE(folder.fileName().startsWith("Ombry Demo-")) << "a fresh name, never a fixed one";
    EXPECT_EQ(folder.permissions() &
                  (QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(QFileInfo(DemoDrivers::makeDemoFiles(1, QStringLiteral("Dropped"))[0].toLocalFile())
                  .fileName(),
              "Dropped.zip");
    EXPECT_TRUE(DemoDrivers::makeDemoFiles(0).empty());
}

} // namespace
