#include "platform/modules/ModuleLoader.h"

#include "platform/modules/AacEncoderApi.h"
#include "platform/modules/probe/ProbeApi.h"
#include "support/ModuleProbe.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct OtherProbeApi
{
    static constexpr int version = 4;
};

QByteArray probeSha256(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// A folder holding a copy of the probe module and, when asked, a bundle.json
// that lists `hash` for it.
struct ProbeRoot
{
    QTemporaryDir dir;
    QString module;
    ProbeRoot(const QString& built, std::optional<QByteArray> hash)
    {
        module = dir.filePath(ModuleLoader::fileName("testprobe"));
        EXPECT_TRUE(QFile::copy(built + u'/' + ModuleLoader::fileName("testprobe"), module));
        if (!hash)
            return;
        QFile bundle(dir.filePath(QStringLiteral("bundle.json")));
        EXPECT_TRUE(bundle.open(QIODevice::WriteOnly));
        bundle.write("{\"CFBundleExecutable\": \"ombry\", \"sha256:libombry_testprobe.so\": \"" +
                     *hash + "\"}");
    }
};

class ModuleLoaderTest : public testing::Test
{
protected:
    void TearDown() override { ModuleLoader::setFolderForTest(m_built); }
    QString m_built = ModuleLoader::folder();
};

TEST_F(ModuleLoaderTest, LoadsOnFirstUseFromBesideTheCoreAndOnlyOnce)
{
    EXPECT_FALSE(moduleMapped("testprobe"));
    QString problem;
    ProbeApi* api = loadModule<ProbeApi>("testprobe", &problem);
    ASSERT_NE(api, nullptr) << problem.toStdString();
    EXPECT_EQ(api->answer(), 42);
    EXPECT_TRUE(moduleMapped("testprobe"));
    EXPECT_EQ(loadModule<ProbeApi>("testprobe"), api);
}

TEST_F(ModuleLoaderTest, AModuleLoadedAfterAnotherAnswersWithItsOwnEntry)
{
    ASSERT_NE(loadModule<ProbeApi>("testprobe"), nullptr);
    QString problem;
    EXPECT_NE(loadModule<AacEncoderApi>("av", &problem), nullptr) << problem.toStdString();
}

TEST_F(ModuleLoaderTest, RefusesWithAReason)
{
    struct Case
    {
        const char* name;
        bool present;
        bool checked;
        std::optional<QByteArray> hash; // none: no bundle.json
        const char* problem;
    };
    const QByteArray wrong(64, 'a');
    const Case cases[] = {
        {.name = "absent", .present = false, .checked = false, .problem = "is missing"},
        {.name = "unlisted_in_a_root", .present = true, .checked = true, .problem = "not listed"},
        {.name = "swapped_in_a_root",
         .present = true,
         .checked = true,
         .hash = wrong,
         .problem = "does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeRoot root(m_built, c.hash);
        if (!c.present)
            QFile::remove(root.module);
        ModuleLoader::setFolderForTest(root.dir.path(), c.checked);
        QString problem;
        EXPECT_EQ(loadModule<ProbeApi>("testprobe", &problem), nullptr);
        EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
    }
}

TEST_F(ModuleLoaderTest, LoadsAListedModuleInARootAndRefusesAnotherVersion)
{
    ProbeRoot root(m_built,
                   probeSha256(m_built + u'/' + ModuleLoader::fileName("testprobe")).toUpper());
    ModuleLoader::setFolderForTest(root.dir.path(), true);
    QString problem;
    ProbeApi* api = loadModule<ProbeApi>("testprobe", &problem);
    ASSERT_NE(api, nullptr) << problem.toStdString();
    EXPECT_EQ(api->answer(), 42);

    ModuleLoader::setFolderForTest(root.dir.path(), true);
    EXPECT_EQ(loadModule<OtherProbeApi>("testprobe", &problem), nullptr);
    EXPECT_TRUE(problem.contains(QLatin1String("another version"))) << problem.toStdString();
}

} // namespace
