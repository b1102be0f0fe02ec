#include "update/InstallCopy.h"

#include "base/BundleInfo.h"
#include "platform/files/DesktopEntry.h"
#include "platform/files/InstallRoot.h"
#include "settingswindow/AppIcon.h"
#include "support/Until.h"
#include "update/InstallRules.h"
#include "update/SigningFacts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Advice = InstallRules::Advice;

const QString kRefused = QStringLiteral(
    "This computer didn't let Ombry write in Applications. Run make install in Ombry's source "
    "folder yourself.");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Every path of the tree with its kind and contents (links by their target).
QByteArray contentHash(const QString& root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        QString line = QDir(root).relativeFilePath(path) + u'|';
        if (info.isSymLink())
            line += QStringLiteral("link:") + info.symLinkTarget();
        else if (info.isDir())
            line += QStringLiteral("dir");
        else
            line += QString::fromLatin1(fileBytes(path).toHex());
        entries.append(line);
    }
    entries.sort();
    return QCryptographicHash::hash(entries.join(u'\n').toUtf8(), QCryptographicHash::Sha256);
}

TEST(InstallRules, AdviceAndFolder)
{
    const QString home = QStringLiteral("/home/u");
    const QString target = InstallRules::target(home);
    const QString build = home + QStringLiteral("/src/ombry/build/ombry");
    struct Case
    {
        const char* name;
        QString running;
        std::optional<qint64> installed;
        Advice want;
    };
    const Case cases[] = {
        {"the_target_whatever_the_build", target, 9999999999, Advice::inApplications()},
        {"the_target_spelt_with_a_dot", home + QStringLiteral("/.local/lib/./ombry"), std::nullopt,
         Advice::inApplications()},
        {"a_build_folder_without_a_target", build, std::nullopt, Advice::offerInstall()},
        {"an_older_target", build, 99, Advice::offerInstall()},
        {"an_equal_target", build, 100, Advice::offerInstall()},
        {"a_newer_target", build, 101, Advice::openNewer(101)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Advice got = InstallRules::advice(c.running, c.installed, 100, target);
        EXPECT_EQ(got.kind, c.want.kind);
        EXPECT_EQ(got.build, c.want.build);
    }

    const std::pair<QString, QString> folders[] = {
        {target, QStringLiteral("Applications")},
        {build, QStringLiteral("~/src/ombry/build")},
        {home + QStringLiteral("/ombry"), QStringLiteral("~")},
        {QStringLiteral("/opt/b/ombry"), QStringLiteral("/opt/b")},
        {QStringLiteral("/home/user2/ombry"), QStringLiteral("/home/user2")},
    };
    for (const auto& [path, want] : folders)
        EXPECT_EQ(InstallRules::folder(path, home), want) << path.toStdString();
}

class InstallCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // a home whose path needs quoting in an Exec line
        home = dir.filePath(QStringLiteral("h o\"m$e"));
        QDir().mkpath(home);
        exe = dir.filePath(QStringLiteral("build/ombry"));
        writeFile(exe, "#!/bin/sh\necho build\n");
        InstallCopy::iconWriter() = [](const QString& hicolor) {
            return AppIcon::writeThemeIcons(hicolor, QStringLiteral("com.pendrel.tamrish"));
        };
    }
    void TearDown() override { InstallCopy::iconWriter() = {}; }

    QString target() const { return InstallRules::target(home); }
    QString staging() const { return InstallRules::staging(home); }
    InstallCopy::Source fromBuild() const { return {QString(), exe, home}; }

    QTemporaryDir dir;
    QString home;
    QString exe;
};

TEST_F(InstallCopyTest, FromABuildFolderLaysOutARootAndAddsItToTheDesktop)
{
    ASSERT_EQ(InstallCopy::copy(fromBuild()), std::nullopt);
    const QString installed = target() + QStringLiteral("/ombry");
    EXPECT_EQ(fileBytes(installed), fileBytes(exe));
    const auto bundle = InstallRoot::read(target());
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->executable, QStringLiteral("ombry"));
    EXPECT_EQ(InstallCopy::installedBuild(home), BundleInfo::build().toLongLong());
    EXPECT_FALSE(QFileInfo::exists(staging()));

    const QByteArray text =
        fileBytes(home + QStringLiteral("/.local/share/applications/com.pendrel.tamrish.desktop"));
    for (const char* line : {"Type=Application\n", "Name=Ombry\n", "Icon=com.pendrel.tamrish\n",
                             "Categories=Utility;\n", "Terminal=false\n", "Comment="})
        EXPECT_TRUE(text.contains(line)) << line;
    const qsizetype at = text.indexOf("Exec=") + 5;
    const QString exec = QString::fromUtf8(text.mid(at, text.indexOf('\n', at) - at));
    EXPECT_EQ(DesktopEntry::execProgram(exec), installed);

    const QString hicolor = home + QStringLiteral("/.local/share/icons/hicolor/");
    EXPECT_TRUE(
        QFileInfo::exists(hicolor + QStringLiteral("scalable/apps/com.pendrel.tamrish.svg")));
    for (const int side : {48, 128, 256}) {
        const QImage png(hicolor + QStringLiteral("%1x%1/apps/com.pendrel.tamrish.png").arg(side));
        EXPECT_EQ(png.size(), QSize(side, side));
    }
    const QFileInfo link(home + QStringLiteral("/.local/bin/ombry"));
    EXPECT_TRUE(link.isSymLink());
    EXPECT_EQ(link.symLinkTarget(), installed);
}

TEST_F(InstallCopyTest, FromABuildFolderCarriesItsModulesWithTheirHashes)
{
    const QString build = QFileInfo(exe).path();
    writeFile(build + QStringLiteral("/libombry_pdf.so"), "pdf module");
    writeFile(build + QStringLiteral("/libombry_ocr.so"), "ocr module");
    writeFile(build + QStringLiteral("/libombry_testprobe.so"), "not shipped");
    // what lands is hashed, not what the build held
    InstallCopy::Ops ops = InstallCopy::systemOps();
    const auto real = ops.copyFile;
    ops.copyFile = [&](const QString& from, const QString& to, QString* error) {
        if (!real(from, to, error))
            return false;
        if (to.endsWith(QStringLiteral("/libombry_ocr.so")))
            writeFile(to, "ocr module, rebuilt");
        return true;
    };
    InstallCopy::Source source = fromBuild();
    source.modules = {QStringLiteral("pdf"), QStringLiteral("ocr"), QStringLiteral("speech")};
    ASSERT_EQ(InstallCopy::copy(source, ops), std::nullopt);

    EXPECT_EQ(QDir(target()).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("bundle.json"), QStringLiteral("libombry_ocr.so"),
                           QStringLiteral("libombry_pdf.so"), QStringLiteral("ombry")}));
    EXPECT_EQ(fileBytes(target() + QStringLiteral("/libombry_pdf.so")), "pdf module");
    const QByteArray bundle = fileBytes(target() + QStringLiteral("/bundle.json"));
    const auto sha = [](const QByteArray& bytes) {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    };
    for (const auto& [name, bytes] : {std::pair<const char*, QByteArray>{"ombry", fileBytes(exe)},
                                      {"libombry_pdf.so", "pdf module"},
                                      {"libombry_ocr.so", "ocr module, rebuilt"}})
        EXPECT_TRUE(bundle.contains("\"sha256:" + QByteArray(name) + "\": \"" + sha(bytes) + '"'))
            << name << "\n"
            << bundle.toStdString();
    EXPECT_FALSE(bundle.contains("speech"));
    EXPECT_TRUE(InstallRoot::read(target()));
    // the copy vouches for every file it holds
    EXPECT_EQ(
        SigningFacts::read({.root = target(), .executable = target() + QStringLiteral("/ombry")})
            .unmatched,
        QStringList());

    // a module that cannot be copied fails the whole copy
    InstallCopy::Ops failing = InstallCopy::systemOps();
    failing.copyFile = [&](const QString& from, const QString& to, QString* error) {
        if (from.endsWith(QStringLiteral("/libombry_pdf.so"))) {
            *error = QStringLiteral("Input/output error");
            return false;
        }
        return real(from, to, error);
    };
    const QByteArray before = contentHash(target());
    EXPECT_EQ(InstallCopy::copy(source, failing), kRefused);
    EXPECT_EQ(contentHash(target()), before);
    EXPECT_FALSE(QFileInfo::exists(staging()));
}

TEST_F(InstallCopyTest, FromARootCopiesLinksAsLinksAndReplacesTheOldTarget)
{
    const QString root = dir.filePath(QStringLiteral("root"));
    writeFile(root + QStringLiteral("/ombry"), "root exe");
    writeFile(root + QStringLiteral("/bundle.json"), InstallCopy::bundleJson());
    writeFile(root + QStringLiteral("/lib/data.txt"), "data");
    ASSERT_TRUE(QFile::link(QStringLiteral("lib/data.txt"), root + QStringLiteral("/data")));
    writeFile(target() + QStringLiteral("/old-only.txt"), "old");
    // a leftover staging copy that is a link: the link goes, its folder stays
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    writeFile(elsewhere + QStringLiteral("/keep.txt"), "keep");
    QDir().mkpath(QFileInfo(staging()).path());
    ASSERT_TRUE(QFile::link(elsewhere, staging()));

    ASSERT_EQ(InstallCopy::copy({root, root + QStringLiteral("/ombry"), home}), std::nullopt);
    EXPECT_EQ(fileBytes(target() + QStringLiteral("/ombry")), "root exe");
    EXPECT_EQ(fileBytes(target() + QStringLiteral("/lib/data.txt")), "data");
    EXPECT_EQ(QFileInfo(target() + QStringLiteral("/data")).symLinkTarget(),
              target() + QStringLiteral("/lib/data.txt"));
    EXPECT_FALSE(QFileInfo::exists(target() + QStringLiteral("/old-only.txt")));
    EXPECT_FALSE(QFileInfo(staging()).exists() || QFileInfo(staging()).isSymLink());
    EXPECT_EQ(fileBytes(elsewhere + QStringLiteral("/keep.txt")), "keep");
}

TEST_F(InstallCopyTest, TheLoginEntryFollowsOnlyWhenOnAndAFileInBinStays)
{
    const QString installed = target() + QStringLiteral("/ombry");
    const QString bin = home + QStringLiteral("/.local/bin/ombry");
    writeFile(bin, "the user's own");
    ASSERT_TRUE(DesktopEntry::registerAutostart(exe));
    ASSERT_EQ(InstallCopy::copy(fromBuild()), std::nullopt);
    EXPECT_TRUE(DesktopEntry::autostartEnabled(installed));
    EXPECT_EQ(fileBytes(bin), "the user's own");

    // switched off: left as it is
    const QByteArray off =
        "[Desktop Entry]\nType=Application\nHidden=true\nExec=\"" + QFile::encodeName(exe) + "\"\n";
    writeFile(DesktopEntry::autostartPath(), off);
    ASSERT_EQ(InstallCopy::copy(fromBuild()), std::nullopt);
    EXPECT_EQ(fileBytes(DesktopEntry::autostartPath()), off);
    ASSERT_TRUE(DesktopEntry::unregisterAutostart());
}

TEST_F(InstallCopyTest, ATargetThatAppearsBeforeAFirstInstallIsLeftAlone)
{
    InstallCopy::Ops ops = InstallCopy::systemOps();
    ops.beforeSwap = [this] { writeFile(target() + QStringLiteral("/theirs.txt"), "theirs"); };
    const auto sentence = InstallCopy::copy(fromBuild(), ops);
    ASSERT_TRUE(sentence);
    EXPECT_TRUE(sentence->startsWith(QStringLiteral("The copy in Applications could not be "
                                                    "replaced (")))
        << sentence->toStdString();
    EXPECT_TRUE(sentence->endsWith(QStringLiteral(").")));
    EXPECT_EQ(QDir(target()).entryList(QDir::Files), QStringList{QStringLiteral("theirs.txt")});
    EXPECT_FALSE(QFileInfo::exists(staging()));
}

TEST_F(InstallCopyTest, AFailedCopyLeavesTheTargetAsItWas)
{
    writeFile(target() + QStringLiteral("/ombry"), "old exe");
    writeFile(target() + QStringLiteral("/bundle.json"), "{}");
    const QByteArray before = contentHash(target());
    const QString root = dir.filePath(QStringLiteral("root"));
    for (const char* name : {"a.txt", "b.txt", "c.txt", "ombry"})
        writeFile(root + u'/' + QLatin1String(name), name);

    InstallCopy::Ops halfway = InstallCopy::systemOps();
    int copied = 0;
    const auto real = halfway.copyFile;
    halfway.copyFile = [&](const QString& from, const QString& to, QString* error) {
        if (++copied == 3) {
            *error = QStringLiteral("No space left on device");
            return false;
        }
        return real(from, to, error);
    };
    EXPECT_EQ(InstallCopy::copy({root, root + QStringLiteral("/ombry"), home}, halfway), kRefused);
    EXPECT_EQ(copied, 3);
    EXPECT_FALSE(QFileInfo::exists(staging()));
    EXPECT_EQ(contentHash(target()), before);

    // a real refusal: the target's parent is a file
    QTemporaryDir other;
    const QString otherHome = other.path();
    writeFile(otherHome + QStringLiteral("/.local/lib"), "a file");
    EXPECT_EQ(InstallCopy::copy({QString(), exe, otherHome}), kRefused);
    EXPECT_EQ(fileBytes(otherHome + QStringLiteral("/.local/lib")), "a file");
    EXPECT_FALSE(QFileInfo::exists(InstallRules::staging(otherHome)));
}

TEST_F(InstallCopyTest, TwoTapsCopyOnceThenRelaunchFromTheTarget)
{
    InstallCopy install;
    install.source = [this] { return fromBuild(); };
    QStringList relaunched;
    bool starts = true;
    install.relaunch = [&](const QString& executable) {
        relaunched.append(executable);
        return starts;
    };
    install.install();
    install.install();
    EXPECT_TRUE(install.working());
    ASSERT_TRUE(until([&] { return !install.working(); }));
    EXPECT_EQ(relaunched, QStringList{target() + QStringLiteral("/ombry")});
    EXPECT_EQ(install.problem(), std::nullopt);

    starts = false;
    install.install();
    ASSERT_TRUE(until([&] { return !install.working(); }));
    EXPECT_EQ(install.problem(),
              QStringLiteral("Installed. Quit Ombry and open it from Applications."));

    // a failed copy: its sentence, and no relaunch
    writeFile(dir.filePath(QStringLiteral("blocked")), "a file");
    install.source = [this] {
        return InstallCopy::Source{QString(), exe, dir.filePath(QStringLiteral("blocked"))};
    };
    relaunched.clear();
    install.install();
    ASSERT_TRUE(until([&] { return !install.working(); }));
    EXPECT_EQ(install.problem(), kRefused);
    EXPECT_TRUE(relaunched.isEmpty());
}

TEST_F(InstallCopyTest, ATargetWithoutABuildCountsAsAbsent)
{
    writeFile(target() + QStringLiteral("/bundle.json"), R"({"CFBundleIdentifier":"x"})");
    EXPECT_EQ(InstallCopy::installedBuild(home), std::nullopt);
    writeFile(target() + QStringLiteral("/bundle.json"), R"({"CFBundleVersion":"2610091530"})");
    EXPECT_EQ(InstallCopy::installedBuild(home), 2610091530LL);
    writeFile(target() + QStringLiteral("/bundle.json"), R"({"CFBundleVersion":"12a"})");
    EXPECT_EQ(InstallCopy::installedBuild(home), std::nullopt);
}

} // namespace
