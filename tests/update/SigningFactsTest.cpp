#include "update/SigningFacts.h"

#include "update/UpdateRules.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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

TEST(SigningFacts, ARootSignedByTheReleaseToolAndItsAlteredForms)
{
    QTemporaryDir work;
    const QString key = work.filePath(QStringLiteral("release.pem"));
    ASSERT_TRUE(
        run(QStringLiteral("openssl"), {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                                        QStringLiteral("ed25519"), QStringLiteral("-out"), key}));
    const auto der =
        run(QStringLiteral("openssl"),
            {QStringLiteral("pkey"), QStringLiteral("-in"), key, QStringLiteral("-pubout"),
             QStringLiteral("-outform"), QStringLiteral("DER")});
    ASSERT_TRUE(der);
    const QString publicKey = QString::fromLatin1(der->right(32).toBase64());
    const QString root = work.filePath(QStringLiteral("root"));
    QDir().mkpath(root);
    const QString exe = root + QStringLiteral("/ombry");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBRY_LAZY_EXE), exe));
    ASSERT_TRUE(run(QStringLiteral(OMBRY_RELEASE_TOOL),
                    {root, key, work.filePath(QStringLiteral("out")), QStringLiteral("--version"),
                     QStringLiteral("1.0"), QStringLiteral("--build"), QStringLiteral("7")}));

    const SigningFacts::Copy copy{.root = root, .executable = exe, .publicKey = publicKey};
    QFile signedExe(exe);
    ASSERT_TRUE(signedExe.open(QIODevice::ReadOnly));
    const QByteArray signedHash =
        QCryptographicHash::hash(signedExe.readAll(), QCryptographicHash::Sha256).toHex();
    signedExe.close();
    const SigningFacts signed_ = SigningFacts::read(copy);
    EXPECT_EQ(signed_.team, UpdateRules::keyId(publicKey));
    EXPECT_EQ(signed_.team->size(), 10);
    EXPECT_EQ(signed_.entitlements, SigningFacts::expected());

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
    EXPECT_EQ(SigningFacts::read(copy), SigningFacts{});

    // one byte of the manifest changed (the executable's hash handed in as signed)
    SigningFacts::Copy hashed = copy;
    hashed.executableHash = signedHash;
    EXPECT_EQ(SigningFacts::read(hashed).team, UpdateRules::keyId(publicKey));
    flipLastByte(root + QStringLiteral("/bundle.json"));
    const SigningFacts altered = SigningFacts::read(hashed);
    EXPECT_EQ(altered.team, std::nullopt);
    EXPECT_TRUE(altered.entitlements.empty());
}

TEST(SigningFacts, HardenedOnlyForAFullyProtectedExecutable)
{
    EXPECT_TRUE(SigningFacts::hardenedElf(QStringLiteral(OMBRY_EXECUTABLE)));
    EXPECT_FALSE(SigningFacts::hardenedElf(QStringLiteral(OMBRY_LAZY_EXE)));
    EXPECT_FALSE(SigningFacts::hardenedElf(QStringLiteral(OMBRY_RELEASE_TOOL))); // a script
    EXPECT_FALSE(SigningFacts::hardenedElf(QStringLiteral("/no/such/file")));
}

} // namespace
