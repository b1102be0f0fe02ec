#include "update/SigningFacts.h"

#include "update/UpdateRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::optional<QByteArray> run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

void flipLastByte(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    ASSERT_FALSE(bytes.isEmpty());
    bytes[bytes.size() - 2] = bytes[bytes.size() - 2] == ' ' ? '\t' : ' ';
    f.seek(0);
    f.write(bytes);
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A release key, and roots signed with it by the release tool.
class SigningFactsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        key = work.filePath(QStringLiteral("release.pem"));
        ASSERT_TRUE(run(QStringLiteral("openssl"),
                        {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                         QStringLiteral("ed25519"), QStringLiteral("-out"), key}));
        const auto der =
            run(QStringLiteral("openssl"),
                {QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
                 QStringLiteral("-outform"), QStringLiteral("DER")});
        ASSERT_TRUE(der);
        publicKey = QString::fromLatin1(der->right(32).toBase64());
    }

    // A signed root `name`: the executable, a module and a file in a folder.
    SigningFacts::Copy signedRoot(const QString& name)
    {
        const QString root = work.filePath(name);
        const QString exe = root + QStringLiteral("/ombry");
        QDir().mkpath(root);
        EXPECT_TRUE(QFile::copy(QStringLiteral(OMBRY_LAZY_EXE), exe));
        writeBytes(root + QStringLiteral("/libombry_pdf.so"), "the module");
        writeBytes(root + QStringLiteral("/data/table.txt"), "a table");
        EXPECT_TRUE(run(QStringLiteral(OMBRY_RELEASE_TOOL),
                        {root, key, work.filePath(name + QStringLiteral("-out")),
                         QStringLiteral("--version"), QStringLiteral("1.0"),
                         QStringLiteral("--build"), QStringLiteral("7")}));
        return {.root = root, .executable = exe, .publicKey = publicKey};
    }

    QTemporaryDir work;
    QString key;
    QString publicKey;
};

TEST_F(SigningFactsTest, ARootSignedByTheReleaseToolAndItsAlteredForms)
{
    const SigningFacts::Copy copy = signedRoot(QStringLiteral("root"));
    const QString root = copy.root;
    const QString exe = copy.executable;
    QFile signedExe(exe);
    ASSERT_TRUE(signedExe.open(QIODevice::ReadOnly));
    const QByteArray signedHash =
        QCryptographicHash::hash(signedExe.readAll(), QCryptographicHash::Sha256).toHex();
    signedExe.close();
    const SigningFacts signed_ = SigningFacts::read(copy);
    EXPECT_EQ(signed_.team, UpdateRules::keyId(publicKey));
    EXPECT_EQ(signed_.team->size(), 10);
    EXPECT_EQ(signed_.entitlements, SigningFacts::expected());
    EXPECT_EQ(signed_.unmatched, QStringList());

    // another key, the build folder: nothing signed
    SigningFacts::Copy otherKey = copy;
    otherKey.publicKey = QString::fromLatin1(QByteArray(32, 'k').toBase64());
    EXPECT_EQ(SigningFacts::read(otherKey).team, std::nullopt);
    SigningFacts::Copy buildFolder = copy;
    buildFolder.root.clear();
    EXPECT_EQ(SigningFacts::read(buildFolder).team, std::nullopt);
    EXPECT_TRUE(SigningFacts::read(buildFolder).entitlements.empty());

    // the executable changed after signing
    {
        QFile f(exe);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("x");
    }
    EXPECT_EQ(SigningFacts::read(copy), SigningFacts{.unmatched = {QStringLiteral("ombry")}});

    // one byte of the manifest changed (the executable's hash handed in as signed)
    SigningFacts::Copy hashed = copy;
    hashed.executableHash = signedHash;
    EXPECT_EQ(SigningFacts::read(hashed).team, UpdateRules::keyId(publicKey));
    flipLastByte(root + QStringLiteral("/bundle.json"));
    const SigningFacts altered = SigningFacts::read(hashed);
    EXPECT_EQ(altered.team, std::nullopt);
    EXPECT_TRUE(altered.entitlements.empty());
}

// Every listed file must match and every module be listed, whether the
// signature verifies or not; the signer is named only then.
TEST_F(SigningFactsTest, ASwappedOrUnlistedFileLeavesTheRootUnsigned)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& root)> alter;
        QStringList unmatched;
    };
    const Case cases[] = {
        {"a_module_swapped",
         [](const QString& root) {
             writeBytes(root + QStringLiteral("/libombry_pdf.so"), "another module");
         },
         {QStringLiteral("libombry_pdf.so")}},
        {"a_listed_module_removed",
         [](const QString& root) { QFile::remove(root + QStringLiteral("/libombry_pdf.so")); },
         {QStringLiteral("libombry_pdf.so")}},
        {"a_module_added_after_signing",
         [](const QString& root) {
             writeBytes(root + QStringLiteral("/libombry_speech.so"), "unlisted");
         },
         {QStringLiteral("libombry_speech.so")}},
        {"a_module_added_as_a_link",
         [](const QString& root) {
             ASSERT_TRUE(QFile::link(QStringLiteral("libombry_pdf.so"),
                                     root + QStringLiteral("/libombry_ocr.so")));
         },
         {QStringLiteral("libombry_ocr.so")}},
        {"a_file_in_a_folder_changed",
         [](const QString& root) { writeBytes(root + QStringLiteral("/data/table.txt"), "x"); },
         {QStringLiteral("data/table.txt")}},
        {"the_executable_and_a_module_swapped",
         [](const QString& root) {
             writeBytes(root + QStringLiteral("/ombry"), "another executable");
             writeBytes(root + QStringLiteral("/libombry_pdf.so"), "another module");
         },
         {QStringLiteral("libombry_pdf.so"), QStringLiteral("ombry")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SigningFacts::Copy copy = signedRoot(QString::fromLatin1(c.name));
        c.alter(copy.root);
        const SigningFacts facts = SigningFacts::read(copy);
        EXPECT_EQ(facts.team, std::nullopt);
        EXPECT_TRUE(facts.entitlements.empty());
        EXPECT_EQ(facts.unmatched, c.unmatched);
    }

    // a listed hash in capitals still matches; one changed afterwards in an
    // unsigned root still names its file
    const SigningFacts::Copy copy = signedRoot(QStringLiteral("capitals"));
    QFile bundle(copy.root + QStringLiteral("/bundle.json"));
    ASSERT_TRUE(bundle.open(QIODevice::ReadOnly));
    QByteArray text = bundle.readAll();
    bundle.close();
    const QByteArray hash = *SigningFacts::fileHash(copy.root + QStringLiteral("/libombry_pdf.so"));
    ASSERT_TRUE(text.contains(hash));
    writeBytes(copy.root + QStringLiteral("/bundle.json"), text.replace(hash, hash.toUpper()));
    EXPECT_EQ(SigningFacts::read(copy).unmatched, QStringList());
    writeBytes(copy.root + QStringLiteral("/bundle.json"),
               text.replace(hash.toUpper(), QByteArray(64, 'a')));
    EXPECT_EQ(SigningFacts::read(copy).unmatched, QStringList{QStringLiteral("libombry_pdf.so")});
}

TEST(SigningFacts, HardenedOnlyForAFullyProtectedExecutable)
{
    EXPECT_TRUE(SigningFacts::hardenedElf(QStringLiteral(OMBRY_EXECUTABLE)));
    EXPECT_FALSE(SigningFacts::hardenedElf(QStringLiteral(OMBRY_LAZY_EXE)));
    EXPECT_FALSE(SigningFacts::hardenedElf(QStringLiteral(OMBRY_RELEASE_TOOL))); // a script
    EXPECT_FALSE(SigningFacts::hardenedElf(QStringLiteral("/no/such/file")));
}

} // namespace
