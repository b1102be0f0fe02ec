#include "Tovo/HubRig.h"
#include "Tovo/health/DeployWatch.h"
#include "Tovo/health/GitRepoRig.h"
#include "Tovo/health/HealthModel.h"
#include "Tovo/health/views/DeployBeads.h"
#include "Tovo/health/views/HealthSheet.h"
#include "Tovo/health/views/HealthWindow.h"
#include "fakes/FakeIdleTime.h"
#include "fakes/FakePasteboard.h"
#include "fakes/FakeWorkQueue.h"
#include "history/ClipboardModel.h"
#include "privacy/VeilCenter.h"
#include "privacy/views/VeilGate.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTextStream>

namespace {

class AlwaysUp final : public HealthProbes
{
public:
    QFuture<bool> tcp(const QString&, quint16, double, QObject*) override
    {
        return QtFuture::makeReadyFuture(true);
    }
    bool tailscaleUp() override { return true; }
};

QStringList texts(const QWidget& root)
{
    QStringList out;
    for (const QAbstractButton* b : root.findChildren<QAbstractButton*>())
        if (b->isVisibleTo(&root))
            out << b->text();
    for (const QLabel* l : root.findChildren<QLabel*>())
        if (l->isVisibleTo(&root) && !l->text().isEmpty())
            out << l->text();
    return out;
}

// A mirror with one change in the web app since the served commit, a key, and
// an ssh that prints one line.
class Views : public LocalRepo
{
protected:
    void SetUp() override
    {
        LocalRepo::SetUp();
        commit({"tovo-platform/server/notch.js"});
        served = lastCommit();
        commit({"tovo-platform/app/app.js", "tovo-platform/server/auth.js"});
        QFile ssh(dir.filePath("ssh"));
        ASSERT_TRUE(ssh.open(QIODevice::WriteOnly));
        ssh.write("#!/bin/sh\necho deploying \"$@\"\n");
        ssh.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        watch = std::make_unique<DeployWatch>(
            DeployServices{.tools = tools,
                           .ssh = dir.filePath("ssh"),
                           .repoURL = [this] { return url(); },
                           .mirror = mirror(),
                           .key = dir.filePath("brisel-deploy"),
                           .destination = "deploy@server.test",
                           .recheck = [] { return QtFuture::makeReadyFuture(); }});
        record.app = DeployDTO::App{.commit = served};
        record.kesh = DeployDTO::Kesh{.commit = served};
        record.clients = ServiceDTO{.commit = served};
        ASSERT_TRUE(finishes(watch->check(record)));
    }

    void keyExists() { QFile(dir.filePath("brisel-deploy")).open(QIODevice::WriteOnly); }

    QPushButton* button(QWidget& root, const char* target, const char* name)
    {
        QWidget* row = root.findChild<QWidget*>(target);
        return row ? row->findChild<QPushButton*>(name) : nullptr;
    }

    QString served;
    DeployDTO record;
    std::unique_ptr<DeployWatch> watch;
    FakeWorkQueue queue;
    std::unique_ptr<Defaults> settings = Defaults::inMemory();
    FakePasteboard board;
    FakeIdleTime idle;
    ClipboardModel clipboard{{.board = &board, .idle = &idle, .settings = settings.get()}};
};

TEST_F(Views, WithoutAKeyEachWaitingServiceOffersItsCommand)
{
    DeployBeads beads({.watch = watch.get(), .queue = &queue, .clipboard = &clipboard});
    const QStringList shown = texts(beads);
    EXPECT_TRUE(shown.contains("1 file waiting")); // the app, and the portal built from it
    EXPECT_TRUE(shown.contains("arrives within 5 min"));
    EXPECT_TRUE(shown.contains("main " + watch->head()->left(7)));
    EXPECT_FALSE(button(beads, "app", "copy"));

    QPushButton* kesh = button(beads, "kesh", "copy");
    ASSERT_TRUE(kesh);
    EXPECT_EQ(kesh->text(), "Copy command");
    kesh->click();
    EXPECT_EQ(board.plain, DeployBeads::manualCommand(DeployTarget::kesh, "deploy@server.test"));
    ASSERT_TRUE(until([&] { return button(beads, "kesh", "copy"); }));
    EXPECT_EQ(button(beads, "kesh", "copy")->text(), "Copied");
    EXPECT_EQ(button(beads, "clients", "copy")->text(), "Copy command");
    EXPECT_EQ(DeployBeads::waitingText(2), "2 files waiting");
    EXPECT_TRUE(
        DeployBeads::manualCommand(DeployTarget::clients, "d@h").startsWith("ssh -t d@h '"));
}

TEST_F(Views, OnlyAFullHoldStartsTheDeploy)
{
    keyExists();
    DeployBeads beads({.watch = watch.get(), .queue = &queue, .clipboard = &clipboard});
    beads.show();
    QPushButton* hold = button(beads, "kesh", "hold");
    ASSERT_TRUE(hold);
    EXPECT_EQ(hold->text(), "Hold to deploy");

    QTest::mousePress(hold, Qt::LeftButton);
    queue.advance(1.0);
    QTest::mouseRelease(hold, Qt::LeftButton);
    queue.advance(1.0);
    EXPECT_FALSE(watch->running());

    QTest::mousePress(hold, Qt::LeftButton);
    QTest::mouseMove(hold, hold->rect().center() + QPoint(15, 0));
    queue.advance(2.0);
    EXPECT_FALSE(watch->running());
    QTest::mouseRelease(hold, Qt::LeftButton);

    hold = button(beads, "kesh", "hold");
    QTest::mousePress(hold, Qt::LeftButton);
    queue.advance(1.5);
    EXPECT_EQ(watch->running(), DeployTarget::kesh);
    ASSERT_TRUE(until([&] { return button(beads, "kesh", "hold"); }));
    EXPECT_EQ(button(beads, "kesh", "hold")->text(), "Deploying…");
    ASSERT_TRUE(until([&] { return !watch->running(); }));
    EXPECT_EQ(watch->tail().last(), "Done.");
}

TEST_F(Views, ConnectionSheetVeilsTheJobLinesAndShowsTheBeads)
{
    HubRig tovo;
    tovo.serverSignsIn();
    tovo.answer("GET /api/_notch/hello", 200,
                R"({"me":{"name":"Owner","login":"owner.test"},"features":{"deploy":true},)"
                R"("session":{"id":"S1","expiresAt":"2099-02-01T00:00:00.000Z"}})");
    ASSERT_TRUE(tovo.signIn());
    tovo.answer("GET /health", 204, "");
    tovo.answer(
        "GET /api/_notch/beats", 200,
        R"({"jobs":[{"job":"backup","label":"Nightly backup","state":"fresh","lastLine":"ok"},)"
        R"({"job":"mail","state":"late","lastLine":"smtp timeout after 30 s"}]})");
    tovo.answer(
        "GET /api/_notch/deploy", 200,
        QString(R"({"app":{"commit":"%1"},"kesh":{"commit":"%1"},"clients":{"commit":"%1"}})")
            .arg(served)
            .toUtf8()
            .constData());
    HealthModel model(
        {.probes = std::make_shared<AlwaysUp>(),
         .hub = tovo.hub.get(),
         .local = [] { return std::optional<bool>(true); },
         .internet =
             [] {
                 return std::optional<HealthEndpoint>({"192.0.2.1", 443});
             },
         .dns =
             [] {
                 return std::optional<HealthEndpoint>({"dns.test", 443});
             },
         .deployCheck = [this](const std::optional<DeployDTO>& d) { return watch->check(d); }});
    VeilCenter veil{*settings};
    HealthSheet sheet({.model = &model, .watch = watch.get(), .veil = &veil});
    sheet.resize(460, 520);
    sheet.show();
    EXPECT_EQ(sheet.verdict()->text(), "Checking…");
    EXPECT_FALSE(sheet.beads()->isVisibleTo(&sheet));

    ASSERT_TRUE(finishes(model.check()));
    EXPECT_TRUE(sheet.verdict()->text().startsWith("Everything answers"));
    EXPECT_TRUE(sheet.beads()->isVisibleTo(&sheet));
    EXPECT_TRUE(texts(sheet).contains("smtp timeout after 30 s"));
    EXPECT_FALSE(texts(sheet).contains("ok")); // a fresh job's line stays hidden

    veil.setManual(true);
    ASSERT_TRUE(until([&] { return !texts(sheet).contains("smtp timeout after 30 s"); }));
    EXPECT_TRUE(texts(sheet).contains("Nightly backup"));

    QImage image(sheet.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.fill(sheet.palette().window().color());
    QPainter painter(&image);
    painter.scale(2, 2);
    sheet.render(&painter, {}, {}, QWidget::DrawChildren | QWidget::DrawWindowBackground);
    painter.end();
    const QString folder = QCoreApplication::applicationDirPath() + "/renders";
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + "/health-connection.png"));
}

TEST(HealthWindow, OneKeptWindowTitledConnection)
{
    HealthWindow::show();
    QWidget* window = HealthWindow::window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Connection");
    EXPECT_EQ(window->size(), QSize(460, 520));
    window->close();
    HealthWindow::show();
    EXPECT_EQ(HealthWindow::window(), window);
    ASSERT_TRUE(until([] { return !HealthModel::shared().checking(); }, 30000));
    window->close();
}

} // namespace
