#include "../fakes/FakeWorkQueue.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/SessionStore.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/selftest/TovoSelfTest.h"
#include "base/Defaults.h"
#include "base/Json.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "shelf/MissionDTO.h"
#include "shelf/ShelfSendSheet.h"
#include "shelf/ShelfSendWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const ShelfSendModel::Phase& phase, std::ostream* os)
{
    *os << "phase " << int(phase.kind) << " \"" << phase.text.toStdString() << '"';
}

namespace {

using Phase = ShelfSendModel::Phase;
using Mode = ShelfSendModel::Mode;
using Json = nlohmann::ordered_json;

// One giving window over a signed-in hub whose transport records every request.
struct SendRig
{
    std::shared_ptr<TovoSelfTest::Recorder> recorder = std::make_shared<TovoSelfTest::Recorder>();
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    std::unique_ptr<TovoHub> hub;
    FakeWorkQueue queue;
    std::unique_ptr<ShelfSendWindow> window;
    QTemporaryDir dir;

    SendRig()
    {
        TovoHub::Options options;
        options.client = std::make_shared<KeshClient>(
            TovoSelfTest::local(), std::make_shared<SystemRouteProver>(), recorder);
        options.vault = std::make_shared<MemoryVault>();
        options.peerCheck = false;
        options.settings = settings.get();
        hub = std::make_unique<TovoHub>(TovoSelfTest::local(), options);
        hub->setSession(TovoSession{QStringLiteral("ZEP"),
                                    QStringLiteral("owner.test"),
                                    QStringLiteral("Owner"),
                                    {},
                                    std::nullopt,
                                    {}});
        hub->setStatus(TovoStatus::signedIn());
        hub->setFeatures(
            {QStringLiteral("contract"), QStringLiteral("file"), QStringLiteral("index")});
        window = std::make_unique<ShelfSendWindow>(*hub, queue);
        window->clock = [this] { return queue.now; };
    }
    ShelfSendModel& model() { return window->model(); }

    QUrl file(const char* name, const QByteArray& bytes = "%PDF-1.4 plan")
    {
        const QString path = dir.path() + u'/' + QString::fromUtf8(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    void answer(const char* key, int status, const char* body)
    {
        recorder->replies.insert(QString::fromUtf8(key),
                                 TovoSelfTest::json(status, QString::fromUtf8(body)));
    }
    // Runs the event loop, bounded, until `done` holds.
    bool until(const std::function<bool()>& done)
    {
        QDeadlineTimer deadline(20'000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
    bool settles(const std::function<bool()>& done) { return until(done); }
    // Sends and waits until the phase leaves sending.
    Phase sendAndWait()
    {
        window->send();
        until([this] { return window->inFlight() == 0; });
        return model().phase();
    }
    qsizetype count(const QString& key) const
    {
        qsizetype n = 0;
        for (const HTTPRequest& request : recorder->sent())
            n += request.method + u' ' + request.path == key;
        return n;
    }
    // Moves the fake clock to `t` and lets the answers it triggers come back:
    // until every request sent has been answered into the model.
    void advanceTo(double t)
    {
        queue.advanceTo(t);
        until([this] { return window->inFlight() == 0; });
    }
};

TEST(ShelfSend, UploadOfAFileSendsItsHeadersInOrder)
{
    SendRig r;
    r.answer("POST /api/_notch/file", 200, R"({"ok":true})");
    r.window->show(r.file("Site plan.pdf"), Mode::file);
    r.model().setNote(QStringLiteral("for the permit"));
    EXPECT_EQ(r.sendAndWait(), Phase::done(QStringLiteral("Filed · Documents")));

    const QList<HTTPRequest> sent = r.recorder->sent();
    ASSERT_EQ(sent.size(), 1);
    const HTTPRequest& upload = sent[0];
    EXPECT_EQ(upload.method + u' ' + upload.path, QStringLiteral("POST /api/_notch/file"));
    EXPECT_EQ(upload.body, QByteArray("%PDF-1.4 plan"));
    QStringList names;
    for (const auto& [name, value] : upload.headers)
        names.append(name);
    EXPECT_EQ(names, (QStringList{"User-Agent", "Accept", "Authorization", "Content-Type",
                                  "X-Notch-Meta", "X-Filename"}));
    EXPECT_EQ(upload.headers[1].second, QStringLiteral("application/json"));
    EXPECT_EQ(upload.headers[2].second, QStringLiteral("Bearer ZEP"));
    EXPECT_EQ(upload.headers[3].second, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(Json::parse(upload.headers[4].second.toStdString()),
              Json::parse(R"({"name":"Site plan.pdf","kind":"other","note":"for the permit"})"));
    EXPECT_EQ(upload.headers[5].second, QStringLiteral("Site%20plan%2Epdf"));
}

TEST(ShelfSend, MetadataKeys)
{
    struct Case
    {
        const char* name;
        Mode mode;
        const char* typed;
        const char* project;
        const char* want;
    };
    const Case cases[] = {
        {"blank_name_sends_the_file_name", Mode::file, " \t ", "",
         R"({"name":"a.pdf","kind":"other","note":""})"},
        {"spaces_around_text_stay", Mode::file, "  Lease  ", "",
         R"({"name":"  Lease  ","kind":"other","note":""})"},
        {"a_project_is_sent", Mode::file, "x", "p1",
         R"({"name":"x","kind":"other","note":"","projectId":"p1"})"},
        {"a_contract_has_no_kind_or_note", Mode::contract, "Lease", "", R"({"name":"Lease"})"},
    };
    SendRig r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.window->show(r.file("a.pdf"), c.mode);
        r.model().setName(QString::fromUtf8(c.typed));
        r.model().setProjectId(QString::fromUtf8(c.project));
        EXPECT_EQ(Json::parse(ShelfSendWindow::metadata(r.model()).toStdString()),
                  Json::parse(c.want));
    }
}

TEST(ShelfSend, Encodings)
{
    EXPECT_EQ(ShelfSendWindow::filenameHeader(QStringLiteral("Site plan.pdf")),
              QStringLiteral("Site%20plan%2Epdf"));
    EXPECT_EQ(ShelfSendWindow::filenameHeader(QStringLiteral("Ré\u0301sumé ٣.pdf")),
              QStringLiteral("Ré\u0301sumé%20٣%2Epdf"));
    EXPECT_EQ(ShelfSendWindow::filenameHeader(QStringLiteral("a\r\nb")),
              QStringLiteral("a%0D%0Ab"));
    EXPECT_EQ(ShelfSendWindow::filenameHeader(QString(QChar(0xD800))), QStringLiteral("file"));
    EXPECT_EQ(ShelfSendWindow::pathSegment(QStringLiteral("m-1._~/../é?x")),
              QStringLiteral("m-1._~%2F..%2F%C3%A9%3Fx"));
}

TEST(ShelfSend, OrdinalSuffixes)
{
    const std::pair<qint64, const char*> cases[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},     {4, "4th"},     {11, "11th"},   {12, "12th"},
        {13, "13th"}, {21, "21st"}, {101, "101st"}, {111, "111th"}, {112, "112th"}, {22, "22nd"},
    };
    for (const auto& [rank, want] : cases)
        EXPECT_EQ(ShelfSendWindow::waitingText(rank),
                  QStringLiteral("Queued · ") + QLatin1String(want));
    EXPECT_EQ(ShelfSendWindow::waitingText(std::nullopt), QStringLiteral("Reading…"));
}

TEST(ShelfSend, FailuresBecomeThePhase)
{
    SendRig r;
    r.window->show(r.file("a.pdf"), Mode::file);
    r.answer("POST /api/_notch/file", 401, R"({"error":"Token revoked by the admin"})");
    EXPECT_EQ(r.sendAndWait(), Phase::failed(QStringLiteral("Signed out — sign in")));
    r.answer("POST /api/_notch/file", 422, R"({"error":"Too large"})");
    EXPECT_EQ(r.sendAndWait(), Phase::failed(QStringLiteral("Too large")));

    r.hub->setFeatures({QStringLiteral("file")});
    r.window->show(r.file("a.pdf"), Mode::contract);
    EXPECT_EQ(r.sendAndWait(), Phase::failed(QStringLiteral("Server not updated yet")));

    r.window->show(QUrl::fromLocalFile(r.dir.path() + QStringLiteral("/gone.pdf")), Mode::file);
    r.model().setName(QStringLiteral("kept"));
    EXPECT_EQ(r.sendAndWait().text,
              QStringLiteral("Ombry could not read this file. Check its permissions, or drop it "
                             "from another folder."));
    EXPECT_EQ(r.model().name(), QStringLiteral("kept"));

    r.hub->setStatus(TovoStatus::signedOut());
    EXPECT_EQ(r.sendAndWait(), Phase::failed(TovoStatus::signedOut().sentence()));
    EXPECT_EQ(r.count(QStringLiteral("POST /api/_notch/contract")), 0);
}

TEST(ShelfSend, FiledIntoANamedProject)
{
    SendRig r;
    r.answer("GET /api/_notch/index", 200,
             R"({"projects":[{"id":"b","name":"beta"},{"id":"n"},{"id":"a","name":"Alpha"},)"
             R"({"id":"c","name":"beta"}],"units":null})");
    r.answer("POST /api/_notch/file", 200, R"({"ok":true})");
    r.window->show(r.file("a.pdf"), Mode::file);
    r.advanceTo(0);
    ASSERT_EQ(r.count(QStringLiteral("GET /api/_notch/index")), 1);
    ASSERT_EQ(r.model().projects().size(), 4);
    QStringList ids;
    for (const auto& project : r.model().projects())
        ids.append(project.id);
    EXPECT_EQ(ids, (QStringList{"n", "a", "b", "c"}));
    r.model().setProjectId(QStringLiteral("c"));
    EXPECT_EQ(r.sendAndWait(), Phase::done(QStringLiteral("Filed · beta · Documents")));
    // a project without a name, or gone from the list, files into Documents alone
    r.window->show(r.file("b.pdf"), Mode::file);
    EXPECT_EQ(r.model().projectId(), QStringLiteral("c")); // kept from last time
    r.model().setProjectId(QStringLiteral("n"));
    EXPECT_EQ(r.sendAndWait(), Phase::done(QStringLiteral("Filed · Documents")));
}

TEST(ShelfSend, AContractWithoutATextMissionIdWasAlreadyGiven)
{
    SendRig r;
    r.answer("POST /api/_notch/contract", 200, R"({"missionId":42})");
    r.window->show(r.file("Lease.pdf"), Mode::contract);
    EXPECT_EQ(r.sendAndWait(), Phase::done(QStringLiteral("Already given to Tovo")));
}

TEST(ShelfSend, TheFollowWaitsLongerEachTimeUntilTheReadingArrives)
{
    SendRig r;
    r.answer("POST /api/_notch/contract", 200, R"({"missionId":"m/7"})");
    const char* mission = "GET /api/_notch/missions/m%2F7";
    r.answer(mission, 200, R"({"id":"m/7","status":"queued","queueRank":2})");
    r.window->show(r.file("Lease.pdf"), Mode::contract);
    EXPECT_EQ(r.sendAndWait(), Phase::reading(QStringLiteral("Queued")));

    // each poll comes exactly at its wait: 3, 4.8, 7.68, 12.288, 19.6608, then 30 s
    const double waits[] = {3, 4.8, 7.68, 12.288, 19.6608, 30, 30};
    double at = 0;
    qsizetype polls = 0;
    for (const double wait : waits) {
        at += wait;
        r.advanceTo(at - 0.001);
        EXPECT_EQ(r.count(QString::fromLatin1(mission)), polls) << "before " << at;
        r.advanceTo(at);
        EXPECT_EQ(r.count(QString::fromLatin1(mission)), ++polls) << "at " << at;
    }
    EXPECT_EQ(r.model().phase(), Phase::reading(QStringLiteral("Queued · 2nd")));

    r.answer(
        mission, 200,
        R"({"id":"m/7","finishedAt":"2025-03-07T10:00:00Z","lecture":"Rent 900","link":"/ai/7"})");
    r.advanceTo(at + 30);
    EXPECT_EQ(r.model().phase(), Phase::read());
    EXPECT_EQ(r.model().lecture(), QStringLiteral("Rent 900"));
    EXPECT_EQ(r.model().link(), QStringLiteral("/ai/7"));
    r.advanceTo(at + 300);
    EXPECT_EQ(r.count(QString::fromLatin1(mission)), polls + 1); // the follow ended
}

TEST(ShelfSend, AMissionErrorWinsOverItsFinish)
{
    SendRig r;
    r.answer("POST /api/_notch/contract", 200, R"({"missionId":"m1"})");
    r.answer("GET /api/_notch/missions/m1", 200,
             R"({"id":"m1","finishedAt":"2025-03-07T10:00:00Z","error":"Unreadable scan"})");
    r.window->show(r.file("Lease.pdf"), Mode::contract);
    r.sendAndWait();
    r.advanceTo(3);
    EXPECT_EQ(r.model().phase(), Phase::failed(QStringLiteral("Unreadable scan")));
    EXPECT_EQ(r.model().lecture(), std::nullopt);
}

TEST(ShelfSend, TheFollowGivesUpAfterFifteenMinutes)
{
    SendRig r;
    r.answer("POST /api/_notch/contract", 200, R"({"missionId":"m1"})");
    r.answer("GET /api/_notch/missions/m1", 200, R"({"id":"m1"})");
    r.window->show(r.file("Lease.pdf"), Mode::contract);
    r.sendAndWait();
    r.advanceTo(3);
    EXPECT_EQ(r.model().phase(), Phase::reading(QStringLiteral("Reading…")));
    r.advanceTo(1000);
    EXPECT_EQ(r.model().phase(), Phase::failed(QStringLiteral(
                                     "Still not read after 15 minutes — see the AI page in Tovo")));
    EXPECT_LE(r.count(QStringLiteral("GET /api/_notch/missions/m1")), 34);
}

TEST(ShelfSend, ANewShowEndsTheOldFollow)
{
    SendRig r;
    r.answer("POST /api/_notch/contract", 200, R"({"missionId":"m1"})");
    r.answer("GET /api/_notch/missions/m1", 200, R"({"id":"m1","queueRank":1})");
    r.window->show(r.file("Lease.pdf"), Mode::contract);
    r.sendAndWait();
    r.advanceTo(3);
    ASSERT_EQ(r.model().phase(), Phase::reading(QStringLiteral("Queued · 1st")));

    r.answer("GET /api/_notch/missions/m1", 200,
             R"({"id":"m1","finishedAt":"x","lecture":"Old file's reading"})");
    r.window->show(r.file("Other.pdf"), Mode::file);
    r.advanceTo(600);
    EXPECT_EQ(r.model().phase(), Phase::editing());
    EXPECT_EQ(r.model().lecture(), std::nullopt);
    EXPECT_EQ(r.count(QStringLiteral("GET /api/_notch/missions/m1")), 1);
}

TEST(ShelfSend, AnUploadAnswerOfAnOlderGivingWritesNothing)
{
    SendRig r;
    r.answer("POST /api/_notch/file", 500, R"({"error":"Old failure"})");
    r.window->show(r.file("a.pdf"), Mode::file);
    r.window->send(); // its answer comes back on a later turn
    r.window->show(r.file("b.pdf"), Mode::file);
    ASSERT_TRUE(r.until([&] { return r.count(QStringLiteral("POST /api/_notch/file")) == 1; }));
    for (int i = 0; i < 50; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(r.model().phase(), Phase::editing());
    EXPECT_EQ(r.model().name(), QStringLiteral("b.pdf"));
}

} // namespace
