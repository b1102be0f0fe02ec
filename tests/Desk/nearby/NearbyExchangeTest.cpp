#include "NearbyRig.h"
#include "support/Until.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// Two computers on loopback, each seeing the other.
class NearbyExchange : public testing::Test
{
protected:
    void SetUp() override
    {
        a.model->start();
        b.model->start();
        ASSERT_TRUE(a.model->port() && b.model->port());
        a.sees({b.found()});
        b.sees({a.found()});
    }

    void pairUp()
    {
        a.model->pair(b.id());
        ASSERT_TRUE(until([&] { return b.model->asking().contains(a.id()); }));
        b.model->accept(a.id());
        ASSERT_TRUE(until([&] { return a.model->paired().contains(b.id()); }));
        ASSERT_TRUE(until([&] { return b.said("Paired with Alpha"); }));
    }

    QString write(const QString& name, const QByteArray& text)
    {
        const QString path = m_files.path() + u'/' + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }

    // Waits for one of the sender's closing notices.
    bool sendDone(const std::size_t before)
    {
        return until([&] {
            for (std::size_t i = before; i < a.offered.size(); ++i)
                if (a.offered[i].pill.title.contains(QStringLiteral("ent to")))
                    return true;
            return false;
        });
    }

    NearbyStack a{QStringLiteral("Alpha")};
    NearbyStack b{QStringLiteral("Bravo")};
    QTemporaryDir m_files;
};

TEST_F(NearbyExchange, PairingLeavesBothHoldingOneToken)
{
    pairUp();
    const QString token = a.model->paired().value(b.id()).value(1);
    EXPECT_EQ(token.size(), 36);
    EXPECT_EQ(a.model->paired().value(b.id()), QStringList({"Bravo", token}));
    EXPECT_EQ(b.model->paired().value(a.id()), QStringList({"Alpha", token}));
    EXPECT_EQ(NearbyRules::pairTable(b.prefs->value("nearby.paired")), b.model->paired());
    EXPECT_EQ(NearbyRules::pairTable(a.prefs->value("nearby.paired")), a.model->paired());
    EXPECT_TRUE(a.said("Asked Bravo to pair"));
    EXPECT_TRUE(b.said("Alpha wants to pair"));
    EXPECT_TRUE(a.said("Paired with Bravo"));
    EXPECT_EQ(b.last("Paired with Alpha")->line, QString());

    // the same id asking again gets its answer byte but changes nothing
    const std::size_t bSaid = b.offered.size();
    a.model->pair(b.id());
    ASSERT_TRUE(until([&] { return a.titles().count("Asked Bravo to pair") == 2; }));
    EXPECT_TRUE(b.model->asking().isEmpty());
    EXPECT_EQ(b.offered.size(), bSaid);
    EXPECT_EQ(b.model->paired().value(a.id()), QStringList({"Alpha", token}));
}

TEST_F(NearbyExchange, FilesArriveUnderFreeNames)
{
    pairUp();
    const QString plan = write("plan.pdf", "%PDF-1.4 plan");
    for (int i = 0; i < 2; ++i) {
        const std::size_t before = a.offered.size();
        a.model->send({plan}, b.id());
        ASSERT_TRUE(sendDone(before));
        EXPECT_EQ(a.offered.back().pill.title, "Sent to Bravo");
        EXPECT_EQ(a.offered.at(before).pill.title, "Sending to Bravo…");
        EXPECT_EQ(a.offered.at(before).pill.line, "plan.pdf");
    }
    ASSERT_TRUE(until([&] { return b.said("plan 2.pdf from Alpha"); }));
    EXPECT_EQ(b.inbox(), QStringList({"plan 2.pdf", "plan.pdf"}));
    QFile second(b.folders().inbox + "/plan 2.pdf");
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), "%PDF-1.4 plan");
    EXPECT_EQ(second.permissions() & 0x0777,
              QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
}

TEST_F(NearbyExchange, AFolderArrivesAsOneZipAndTheSendersZipIsGone)
{
    pairUp();
    write("Project/a.txt", "a");
    write("Project/sub/b.txt", "b");
    const std::size_t before = a.offered.size();
    a.model->send({m_files.path() + "/Project"}, b.id());
    ASSERT_TRUE(sendDone(before));
    EXPECT_EQ(a.offered.back().pill.title, "Sent to Bravo");
    EXPECT_EQ(b.inbox(), QStringList({"Project.zip"}));
    EXPECT_GT(QFileInfo(b.folders().inbox + "/Project.zip").size(), 0);
    // nothing of the zip stays with the sender; the user's folder does
    EXPECT_TRUE(QDir(a.folders().zips).entryList({"nearby-*"}, QDir::AllEntries).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(m_files.path() + "/Project/sub/b.txt"));
}

TEST_F(NearbyExchange, SomeFilesMissingEndsWithTheCount)
{
    pairUp();
    const QStringList files{write("one.txt", "1"), m_files.path() + "/gone.txt",
                            write("three", "3")};
    const std::size_t before = a.offered.size();
    a.model->send(files, b.id());
    ASSERT_TRUE(sendDone(before));
    EXPECT_EQ(a.offered.at(before).pill.line, "3 files");
    EXPECT_EQ(a.offered.back().pill.title, "2 of 3 sent to Bravo");
    EXPECT_EQ(a.offered.back().pill.line, "Is the other computer awake, with Nearby computers on?");
}

TEST_F(NearbyExchange, AfterForgetAFileIsRefusedWithoutAnAnswer)
{
    pairUp();
    b.model->forget(a.id());
    EXPECT_TRUE(NearbyRules::pairTable(b.prefs->value("nearby.paired")).isEmpty());
    const std::size_t before = a.offered.size();
    a.model->send({write("late.txt", "late")}, b.id());
    ASSERT_TRUE(sendDone(before));
    EXPECT_EQ(a.offered.back().pill.title, "0 of 1 sent to Bravo");
    EXPECT_TRUE(b.inbox().isEmpty());
}

TEST_F(NearbyExchange, AClipIsTakenAndItsFileGoes)
{
    pairUp();
    const QString clip = write("talk.m4a", QByteArray(3000, 'a'));
    a.model->sendClip(clip, 2.4, b.id());
    ASSERT_TRUE(until([&] { return a.said("Sent to Bravo"); }));
    EXPECT_FALSE(QFileInfo::exists(clip));
    ASSERT_TRUE(until([&] { return b.said("Voice message from Alpha · 2 s"); }));
    const QString stored = b.last("Voice message from Alpha · 2 s")->action.text;
    EXPECT_EQ(QFileInfo(stored).path(), b.folders().clips);
    EXPECT_EQ(QFileInfo(stored).size(), 3000);
}

TEST(NearbyStale, APartFileOfAnEarlierRunIsGoneAfterStart)
{
    NearbyStack s(QStringLiteral("Alpha"));
    QDir().mkpath(s.folders().inbox);
    QFile stale(s.folders().inbox + "/.ombry-in-1234.part");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    s.model->start();
    EXPECT_FALSE(stale.exists());
}

// The answer to an accept made while the asker was away.
class NearbyOwed : public testing::Test
{
protected:
    void SetUp() override
    {
        a.model->start();
        b.model->start();
        a.sees({b.found()}); // Bravo does not see Alpha
        a.model->pair(b.id());
        ASSERT_TRUE(until([&] { return b.model->asking().contains(a.id()); }));
        b.model->accept(a.id());
        ASSERT_EQ(b.last("Paired with Alpha")->line,
                  "Its notch will say so when it's back on the network");
        ASSERT_TRUE(here.listen(QHostAddress::LocalHost));
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    }

    // Alpha's id advertised at `server`.
    NearbyDiscovery::Found alphaAt(const QTcpServer& server)
    {
        return {a.found().name, NearbyEndpoint{server.serverAddress(), server.serverPort()}};
    }

    // Nothing reached `catcher`. Sends leave the nearby thread in order, so
    // once a later "pair" to the probe has arrived, an earlier connection to
    // the catcher would be waiting in its queue.
    bool untouched(QTcpServer& catcher)
    {
        const NearbyEndpoint probeAt{QHostAddress::LocalHost, probe.serverPort()};
        b.sees({{NearbyRules::serviceName("probeprobe", "Probe"), probeAt}});
        b.model->pair("probeprobe");
        if (!probe.waitForNewConnection(10000))
            return false;
        QTcpSocket* seen = probe.nextPendingConnection();
        if (!seen->waitForReadyRead(10000))
            return false;
        return !catcher.waitForNewConnection(0) && !catcher.hasPendingConnections();
    }

    NearbyStack a{QStringLiteral("Alpha")};
    NearbyStack b{QStringLiteral("Bravo")};
    QTcpServer here; // on 127.0.0.1, the address Alpha asked from
    QTcpServer probe;
};

TEST_F(NearbyOwed, TheAnswerGoesWhenTheAskerIsBack)
{
    ASSERT_FALSE(a.model->paired().contains(b.id()));
    b.sees({a.found()});
    ASSERT_TRUE(until([&] { return a.model->paired().contains(b.id()); }));
    EXPECT_EQ(a.model->paired().value(b.id()).value(1), b.model->paired().value(a.id()).value(1));
    EXPECT_TRUE(a.said("Paired with Bravo"));
}

TEST_F(NearbyOwed, NotToAnotherAddress)
{
    QTcpServer elsewhere;
    if (!elsewhere.listen(QHostAddress(QStringLiteral("127.0.0.2"))))
        GTEST_SKIP() << "no second loopback address here";
    b.sees({alphaAt(elsewhere)});
    EXPECT_TRUE(untouched(elsewhere));
    // still owed to the address that asked
    b.sees({a.found()});
    ASSERT_TRUE(until([&] { return a.model->paired().contains(b.id()); }));
}

TEST_F(NearbyOwed, NotAfterTenMinutes)
{
    b.clock += Nearby::owedFor + 1;
    b.sees({alphaAt(here)}); // the address that asked, but too late
    EXPECT_TRUE(untouched(here));
    EXPECT_FALSE(a.model->paired().contains(b.id()));
    EXPECT_TRUE(a.model->proposed().contains(b.id()));
}

} // namespace
