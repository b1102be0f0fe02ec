#include "base/Defaults.h"
#include "pills/TovoPills.h"
#include "platform/HttpClient.h"
#include "support/TlsServer.h"
#include "support/Until.h"
#include "update/Updater.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kGood = R"({"version":"2026.10.9","build":2610091530,)"
                         R"("zip":"/download/Ombry.zip","dmg":"/download/Ombry.dmg"})";

QString origin(const TlsServer& server)
{
    return server.url(QString()).toString();
}

// An updater against the loopback site, on a settings file of its own and a
// recording pill queue, with a clock the test moves.
class UpdaterCheck : public testing::Test
{
protected:
    UpdaterCheck()
    {
        pills.onShow = [this](const PillContent& c) { shown.push_back(c); };
        reopen();
    }

    // A fresh updater on the same settings file: a restart.
    Updater& reopen()
    {
        updater.reset();
        defaults = Defaults::openFile(dir.filePath(QStringLiteral("settings.json")));
        updater = std::make_unique<Updater>(Updater::Setup{
            .trust = {origin(server), {}},
            .http = &client,
            .defaults = defaults.get(),
            .pills = &pills,
            .clock = [this] { return now; },
            .root = QString(),
            .currentBuild = 2610091529,
        });
        return *updater;
    }

    // One look, waited for until it has answered.
    void look()
    {
        const qsizetype before = server.requests.size();
        updater->check();
        ASSERT_EQ(updater->phase().kind, Updater::Phase::Kind::checking);
        ASSERT_TRUE(until([&] { return updater->phase().kind == Updater::Phase::Kind::idle; }));
        ASSERT_EQ(server.requests.size(), before + 1);
    }

    QStringList titles() const
    {
        QStringList out;
        for (const PillContent& c : shown)
            out << std::get<NotePill>(c).title;
        return out;
    }

    QTemporaryDir dir;
    TlsServer server;
    HttpClient client{server.identity().clientTrust()};
    TovoPills pills;
    std::vector<PillContent> shown;
    QDateTime now = QDateTime::fromSecsSinceEpoch(1791450000, Qt::UTC);
    std::unique_ptr<Defaults> defaults;
    std::unique_ptr<Updater> updater;
};

TEST_F(UpdaterCheck, AGoodFileIsAnnouncedOnceAcrossRestartsAndANewerBuildAgain)
{
    server.answer("/version.json", {.body = kGood});
    look();
    ASSERT_TRUE(updater->available());
    EXPECT_EQ(updater->available()->build, 2610091530);
    EXPECT_EQ(updater->published(), updater->available());
    EXPECT_EQ(updater->checkedAt(), now);
    EXPECT_FALSE(updater->problem());
    EXPECT_EQ(updater->nextLookAt(), now.addSecs(86400)) << "the next look is a day later";
    ASSERT_EQ(shown.size(), 1u);
    const NotePill note = std::get<NotePill>(shown[0]);
    EXPECT_EQ(note.title, QStringLiteral("Ombry 2026.10.9 is ready"));
    EXPECT_EQ(note.line, QStringLiteral("Click to download"))
        << "a build folder is no install root";
    EXPECT_EQ(note.action.kind, NotePill::Action::Kind::update);
    EXPECT_EQ(server.received.back().headers.value("cookie"), QByteArray());

    now = now.addSecs(90000);
    reopen();
    EXPECT_FALSE(updater->checkedAt()) << "checkedAt lives in memory only";
    look();
    EXPECT_TRUE(updater->available());
    EXPECT_EQ(shown.size(), 1u) << "the same build is not announced again after a restart";

    server.answer("/version.json", {.body = QByteArray(kGood).replace("2610091530", "2610091531")});
    look();
    EXPECT_EQ(titles(), QStringList(2, QStringLiteral("Ombry 2026.10.9 is ready")));

    server.answer("/version.json", {.body = QByteArray(kGood).replace("2610091530", "2610091529")});
    look();
    EXPECT_FALSE(updater->available()) << "the running build is not newer";
    EXPECT_EQ(shown.size(), 2u);
}

struct Failure
{
    const char* name;
    TlsServer::Answer answer;
    const char* sentence; // after the host
};

const QByteArray kUnreadable = " sent a version file Ombry can't read.";

TEST_F(UpdaterCheck, AFailedLookKeepsThePreviousStateAndSaysWhy)
{
    const Failure cases[] = {
        {"not_found", {.status = 404, .body = kGood}, " answered 404 instead of the version file."},
        {"not_json", {.body = "not json"}, kUnreadable},
        {"over_64_KiB",
         {.body = QByteArray(kGood).append(QByteArray(100 * 1024, ' '))},
         kUnreadable},
        {"build_as_string",
         {.body = QByteArray(kGood).replace("2610091530", "\"2610091530\"")},
         kUnreadable},
        {"build_as_fraction",
         {.body = QByteArray(kGood).replace("2610091530", "2610091530.0")},
         kUnreadable},
        {"scheme_relative_zip",
         {.body = QByteArray(kGood).replace("/download/Ombry.zip", "//elsewhere.example/a.zip")},
         kUnreadable},
        {"foreign_host_zip",
         {.body =
              QByteArray(kGood).replace("/download/Ombry.zip", "https://elsewhere.example/a.zip")},
         kUnreadable},
        {"zip_climbs_out",
         {.body = QByteArray(kGood).replace("/download/Ombry.zip", "/download/../a.zip")},
         kUnreadable},
        {"dmg_climbs_out",
         {.body = QByteArray(kGood).replace("/download/Ombry.dmg", "/download/../a.dmg")},
         kUnreadable},
        {"zip_climbs_out_encoded",
         {.body =
              QByteArray(kGood).replace("/download/Ombry.zip", "/releases/%2e%2e/%2e%2e/x.zip")},
         kUnreadable},
        {"dmg_climbs_out_half_encoded",
         {.body = QByteArray(kGood).replace("/download/Ombry.dmg", "/releases/.%2E/x.dmg")},
         kUnreadable},
        {"zip_encoded_backslash",
         {.body = QByteArray(kGood).replace("/download/Ombry.zip", "/download%5COmbry.zip")},
         kUnreadable},
        {"build_zero", {.body = QByteArray(kGood).replace("2610091530", "0")}, kUnreadable},
    };
    server.answer("/version.json", {.body = kGood});
    look();
    const auto good = updater->available();
    const auto at = updater->checkedAt();
    const auto stored = defaults->value(QString::fromLatin1(Updater::kLastCheck));
    ASSERT_TRUE(good);

    for (const Failure& c : cases) {
        SCOPED_TRACE(c.name);
        now = now.addSecs(60);
        server.answer("/version.json", c.answer);
        look();
        EXPECT_EQ(updater->problem(), QStringLiteral("127.0.0.1") + QString::fromUtf8(c.sentence));
        EXPECT_EQ(updater->available(), good);
        EXPECT_EQ(updater->published(), good);
        EXPECT_EQ(updater->checkedAt(), at);
        EXPECT_EQ(defaults->value(QString::fromLatin1(Updater::kLastCheck)), stored);
        EXPECT_EQ(updater->nextLookAt(), std::max(now.addSecs(3600), at->addSecs(86400)));
    }
    EXPECT_EQ(shown.size(), 1u) << "a failed look raises no pill";

    server.answer("/version.json", {.body = kGood});
    look();
    EXPECT_FALSE(updater->problem()) << "a good look clears the problem";
}

TEST_F(UpdaterCheck, AClosedPortDidNotAnswer)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    Updater u({.trust = {QStringLiteral("https://127.0.0.1:%1").arg(port), {}},
               .http = &client,
               .defaults = defaults.get(),
               .pills = &pills,
               .clock = [this] { return now; },
               .root = QString(),
               .currentBuild = 1});
    u.check();
    ASSERT_TRUE(until([&] { return !u.busy(); }));
    EXPECT_EQ(u.problem(), QStringLiteral("127.0.0.1 didn't answer — is this computer online?"));
    EXPECT_FALSE(u.available());
    EXPECT_EQ(u.nextLookAt(), now.addSecs(3600));
}

TEST_F(UpdaterCheck, WhileBusyCheckAndUpdateDoNothing)
{
    server.answer("/version.json", {.body = kGood});
    look();
    ASSERT_TRUE(updater->available());
    updater->check();
    updater->check();
    updater->update();
    EXPECT_EQ(updater->phase().kind, Updater::Phase::Kind::checking);
    ASSERT_TRUE(until([&] { return !updater->busy(); }));
    EXPECT_EQ(server.requests.size(), 2) << server.requests.join(", ").toStdString();
}

TEST_F(UpdaterCheck, APlainHttpOrAPathSiteFormsNoUrlAndSendsNothing)
{
    const QString port = QString::number(server.url({}).port());
    const QString sites[] = {QStringLiteral("http://127.0.0.1:") + port,
                             QStringLiteral("http://elsewhere.example"),
                             origin(server) + QStringLiteral("/sub"), QString()};
    for (const QString& site : sites) {
        SCOPED_TRACE(site.toStdString());
        EXPECT_FALSE(UpdateRules::url(QStringLiteral("/version.json"), site));
        Updater u({.trust = {site, {}},
                   .http = &client,
                   .defaults = defaults.get(),
                   .pills = &pills,
                   .root = QString(),
                   .currentBuild = 1});
        u.check();
        EXPECT_EQ(u.phase().kind, Updater::Phase::Kind::idle);
    }
    // a request in flight would have reached the server by the time a good one answers
    server.answer("/version.json", {.body = kGood});
    look();
    EXPECT_EQ(server.requests.size(), 1);
}

TEST_F(UpdaterCheck, TheDueRuleLooksOnlyWhenADayHasPassed)
{
    server.answer("/version.json", {.body = kGood});
    updater->checkIfDue();
    EXPECT_EQ(updater->phase().kind, Updater::Phase::Kind::checking) << "never checked: due";
    ASSERT_TRUE(until([&] { return !updater->busy(); }));
    now = now.addSecs(3600);
    updater->checkIfDue();
    EXPECT_EQ(updater->phase().kind, Updater::Phase::Kind::idle) << "an hour later: not due";
    EXPECT_EQ(updater->nextLookAt(), now.addSecs(82800));
    now = now.addSecs(86400);
    updater->checkIfDue();
    EXPECT_EQ(updater->phase().kind, Updater::Phase::Kind::checking);
    ASSERT_TRUE(until([&] { return !updater->busy(); }));
    EXPECT_EQ(server.requests.size(), 2);
}

} // namespace
