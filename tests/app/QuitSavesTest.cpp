// The notch quit by a signal right after it journals a row, against a real
// Secret Service: a gnome-keyring of the test's own in a private session
// (scripts/keyring-run through tests/e2e/keyring-test), whose bus also carries a
// media player of the test's own.
#include "Desk/journal/FilRow.h"
#include "Desk/journal/FilStore.h"
#include "Desk/journal/FilVault.h"
#include "fakes/FakeMprisPlayer.h"
#include "platform/modules/Crypto.h"
#include "platform/modules/Keychain.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>

namespace {

constexpr int kBound = 60'000; // ms: only a fault makes a wait run out

std::optional<QList<FilRow>> journalOnDisk()
{
    const Keychain::Lookup key =
        Keychain::createSystem()->lookup(FilVault::kService, FilVault::kAccount);
    QFile file(FilStore::defaultFile());
    if (key.kind != Keychain::Lookup::Kind::found || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> plain = Crypto::aes256GcmOpen(key.secret, file.readAll());
    return plain ? FilRow::decode(*plain) : std::nullopt;
}

// The track row comes a moment before SIGTERM, well inside the journal's
// 2 s delay: the quit writes it.
TEST(QuitSaves, ARowJournalledJustBeforeSigtermIsInTheFile)
{
    const QString bus = qEnvironmentVariable("KEYRING_RUN_BUS");
    ASSERT_FALSE(bus.isEmpty()) << "runs under scripts/keyring-run";
    QProcess app;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
    env.insert(QStringLiteral("BRISEL_LOG"), QStringLiteral("1"));
    env.insert(QStringLiteral("BRISEL_WELCOME"), QStringLiteral("0"));
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(QStringLiteral(OMBRY_EXECUTABLE), {});
    QByteArray out;
    const auto waitFor = [&](const char* line) {
        return QTest::qWaitFor(
                   [&] {
                       out += app.readAll();
                       return out.contains(line) || app.state() == QProcess::NotRunning;
                   },
                   kBound) &&
               app.state() == QProcess::Running;
    };
    // the player comes once the journal listens, so its track is the one row
    std::optional<FakeMprisPlayer> player;
    bool kept = waitFor("[fil] watch started");
    if (kept) {
        player.emplace(bus, QStringLiteral("vlc"),
                       FakeMprisPlayer::Track{.title = QStringLiteral("Red Song"),
                                              .artist = QStringLiteral("Test Artist"),
                                              .lengthUs = 200'000'000,
                                              .positionUs = 10'000'000});
        kept = player->registered() && waitFor("[fil] row kept: track");
    }
    if (!kept) {
        app.kill();
        app.waitForFinished(kBound);
        FAIL() << "no track row\n" << out.toStdString();
    }
    ::kill(pid_t(app.processId()), SIGTERM);
    const bool exited = app.waitForFinished(kBound);
    out += app.readAll();
    if (!exited) {
        app.kill();
        app.waitForFinished(kBound);
    }
    ASSERT_TRUE(exited) << out.toStdString();
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << out.toStdString();
    ASSERT_TRUE(out.contains("[app] quit on a signal")) << out.toStdString();

    const std::optional<QList<FilRow>> rows = journalOnDisk();
    ASSERT_TRUE(rows) << "no journal file that opens with the keyring's key\n" << out.toStdString();
    ASSERT_EQ(rows->size(), 1) << "the row recorded just before the quit is lost";
    EXPECT_EQ(rows->front().kind, "track");
    EXPECT_EQ(rows->front().title, "Red Song");
    EXPECT_EQ(rows->front().line, "Test Artist");
}

} // namespace
