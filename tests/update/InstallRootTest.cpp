#include "platform/files/InstallRoot.h"

#include "pills/TovoPills.h"
#include "update/Updater.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char* name;
    QByteArray json;
    bool valid;
};

TEST(InstallRoot, BundleJsonIsReadStrictly)
{
    const Case cases[] = {
        {"complete",
         R"({"CFBundleIdentifier":"i","CFBundleExecutable":"ombry","CFBundleShortVersionString":"1",)"
         R"("CFBundleVersion":"+2610091530","Other":"x"})",
         true},
        {"a_value_that_is_no_string",
         R"({"CFBundleIdentifier":"i","CFBundleExecutable":"ombry","CFBundleShortVersionString":"1",)"
         R"("CFBundleVersion":"1","n":1})",
         false},
        {"executable_with_a_slash",
         R"({"CFBundleIdentifier":"i","CFBundleExecutable":"../ombry","CFBundleShortVersionString":"1",)"
         R"("CFBundleVersion":"1"})",
         false},
        {"version_not_decimal",
         R"({"CFBundleIdentifier":"i","CFBundleExecutable":"ombry","CFBundleShortVersionString":"1",)"
         R"("CFBundleVersion":"1.2"})",
         false},
        {"no_identifier",
         R"({"CFBundleExecutable":"ombry","CFBundleShortVersionString":"1","CFBundleVersion":"1"})",
         false},
        {"not_an_object", R"(["CFBundleIdentifier"])", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(InstallRoot::parse(c.json).has_value(), c.valid);
    }
    EXPECT_EQ(InstallRoot::parse(cases[0].json)->version, QStringLiteral("+2610091530"));
}

TEST(InstallRoot, ABuildFolderIsNoInstallRoot)
{
    // the test binary runs from the build folder, which holds no bundle.json
    const InstallRoot::Running& r = InstallRoot::running();
    EXPECT_FALSE(r.executable.isEmpty());
    EXPECT_TRUE(r.root.isEmpty());
}

TEST(InstallRoot, StartRemovesOnlyTheUsersLeftoverStagingFolders)
{
    QTemporaryDir parent;
    const QString root = parent.filePath(QStringLiteral("Ombry"));
    QDir().mkpath(root);
    const QString leftover = parent.filePath(QStringLiteral(".ombry-update-Ab12Cd"));
    QDir().mkpath(leftover + QStringLiteral("/Ombry"));
    const QString kept = parent.filePath(QStringLiteral("kept"));
    QDir().mkpath(kept);
    QFile::link(kept, parent.filePath(QStringLiteral(".ombry-update-link")));
    TovoPills pills;
    Updater u({.trust = {QStringLiteral("http://nowhere.example"), {}},
               .pills = &pills,
               .root = root,
               .currentBuild = 1});
    u.start();
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_TRUE(QFileInfo(parent.filePath(QStringLiteral(".ombry-update-link"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(root));
}

} // namespace
