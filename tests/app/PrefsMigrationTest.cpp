#include "app/PrefsMigration.h"

#include "TestPrint.h"
#include "base/Defaults.h"
#include "base/Identity.h"
#include "base/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

struct PrefsMigrationCase
{
    const char* name;
    std::optional<QVariantMap> old;
    QVariantMap now;
    QVariantMap want;
};

void PrintTo(const PrefsMigrationCase& c, std::ostream* os)
{
    *os << c.name;
}

const QVariantMap kMarkerOnly{{"migratedFromBrisel", true}};

const PrefsMigrationCase kPrefsMigrationCases[] = {
    {"no_old_domain_writes_the_marker", std::nullopt, {}, kMarkerOnly},
    {"marker_false_still_counts",
     QVariantMap{{"music.on", false}},
     {{"migratedFromBrisel", false}},
     {}},
    {"system_keys_and_set_keys_are_skipped",
     QVariantMap{{"NSWindow Frame x", "1 2 3 4"},
                 {"AppleLanguages", QVariantList{"en"}},
                 {"com.apple.foo", 1},
                 {"com.applesauce", true},
                 {"hover.tau", 0.25}},
     {{"hover.tau", 0.1}},
     {{"migratedFromBrisel", true}, {"com.applesauce", true}}},
    {"values_carry_unchanged",
     QVariantMap{{"tovo.on", true}, {"display.mode", "auto"}, {"music.on", false}},
     {},
     {{"migratedFromBrisel", true},
      {"tovo.on", true},
      {"display.mode", "auto"},
      {"music.on", false}}},
};

class Plan : public testing::TestWithParam<PrefsMigrationCase>
{
};

TEST_P(Plan, CarriesWhatTheNewDomainLacks)
{
    const PrefsMigrationCase& c = GetParam();
    EXPECT_EQ(PrefsMigration::plan(c.old, c.now), c.want);
}

INSTANTIATE_TEST_SUITE_P(PrefsMigration, Plan, testing::ValuesIn(kPrefsMigrationCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST(PrefsMigration, LineListsCarriedKeysInOrder)
{
    const QVariantMap plan{
        {"migratedFromBrisel", true}, {"tovo.on", true}, {"display.mode", "x"}, {"music.on", true}};
    EXPECT_EQ(PrefsMigration::line(plan).toStdString(),
              "[prefs] migrated from com.pendrel.brisel: display.mode, music.on, tovo.on");
    EXPECT_EQ(PrefsMigration::line(kMarkerOnly).toStdString(),
              "[prefs] migrated from com.pendrel.brisel: nothing to carry");
}

class MigrationRun : public testing::Test
{
protected:
    QString oldFile = Paths::settingsFile(QString::fromLatin1(Identity::earlierBundleId));
    QString newFile = Paths::settingsFile(QString::fromLatin1(Identity::bundleId));
    void SetUp() override
    {
        QFile::remove(oldFile);
        QFile::remove(newFile);
        Defaults::resetStandard();
        QDir().mkpath(QFileInfo(oldFile).absolutePath());
        QFile f(oldFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"music.on": false, "hover.tau": 0.2})");
    }
    void TearDown() override
    {
        QFile::remove(oldFile);
        QFile::remove(newFile);
        Defaults::resetStandard();
    }
};

TEST_F(MigrationRun, CarriesOnceUnderTheRunningIdentity)
{
    testing::internal::CaptureStdout();
    PrefsMigration::run(QString::fromLatin1(Identity::bundleId));
    PrefsMigration::run(QString::fromLatin1(Identity::bundleId));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[prefs] migrated from com.pendrel.brisel: hover.tau, music.on\n");
    Defaults::resetStandard();
    EXPECT_EQ(Defaults::standard().boolValue("music.on"), false);
    EXPECT_EQ(Defaults::standard().number("hover.tau"), 0.2);
    EXPECT_EQ(Defaults::standard().boolValue("migratedFromBrisel"), true);
}

// A reader that finds path there but cannot read it, and reads every other file.
Defaults::FileReader refusing(const QString& path)
{
    return [path](const QString& asked) {
        if (asked == path)
            return Defaults::FileRead{Defaults::FileRead::Kind::refused, {}, QStringLiteral("EIO")};
        return Defaults::readFromDisk(asked);
    };
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(MigrationRun, SettingsThatCannotBeReadGetNoMarker)
{
    const QByteArray kept = R"({"tovo.on": true})";
    {
        QDir().mkpath(QFileInfo(newFile).absolutePath());
        QFile f(newFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    const Defaults::FileReader read = refusing(newFile);
    const auto defaults = Defaults::openFile(newFile, read);
    testing::internal::CaptureStdout();
    PrefsMigration::carry(*defaults, read);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(defaults->contains(QString::fromLatin1(PrefsMigration::markerKey)));
    EXPECT_EQ(readAll(newFile), kept);
}

TEST_F(MigrationRun, EarlierSettingsThatCannotBeReadAreTriedAgain)
{
    const auto defaults = Defaults::openFile(newFile);
    testing::internal::CaptureStdout();
    PrefsMigration::carry(*defaults, refusing(oldFile));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(defaults->contains(QString::fromLatin1(PrefsMigration::markerKey)));
    EXPECT_FALSE(QFile::exists(newFile));

    testing::internal::CaptureStdout();
    PrefsMigration::carry(*defaults, Defaults::readFromDisk);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[prefs] migrated from com.pendrel.brisel: hover.tau, music.on\n");
    EXPECT_EQ(Defaults::openFile(newFile)->boolValue("music.on"), false);
}

TEST_F(MigrationRun, AnotherIdentityWritesAndPrintsNothing)
{
    testing::internal::CaptureStdout();
    PrefsMigration::run(QStringLiteral("com.example.other"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(QFile::exists(newFile));
}

} // namespace
