#include "Desk/nearby/NearbyListener.h"
#include "Desk/nearby/NearbyOnce.h"
#include "Desk/nearby/NearbySender.h"
#include "platform/files/FileOps.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using NearbyRules::Header;

const QString kToken = QStringLiteral("F00D");

Header trustedFile(qint64 size)
{
    return Header{.kind = QStringLiteral("file"),
                  .from = QStringLiteral("senderxxxx"),
                  .name = QStringLiteral("Sender"),
                  .token = kToken,
                  .file = QStringLiteral("report.txt"),
                  .size = size};
}

QByteArray framed(const Header& header)
{
    return *NearbyRules::frame(header);
}

// A listener on 127.0.0.1 whose receivers trust "senderxxxx", with a short
// header limit; what they hand over is counted on the test's thread.
class NearbyTransport : public testing::Test
{
protected:
    void SetUp() override { listen({.connect = 10, .header = 0.3}); }

    // The fixture's listener, anew with these limits.
    void listen(const NearbyNet::Limits& limits)
    {
        NearbyListener::stop(m_listener);
        auto trust = std::make_shared<NearbyTrust>();
        trust->set({{QStringLiteral("senderxxxx"), {QStringLiteral("Sender"), kToken}}});
        auto setup = std::make_shared<NearbyReceiver::Setup>();
        setup->trust = trust;
        setup->folders = {.inbox = m_dir.path() + "/inbox", .clips = m_dir.path() + "/clips"};
        setup->limits = limits;
        // receivers may still finish after the test: the relay is cut first
        setup->received = [relay = m_relay, this](const Header& h, const QString& location) {
            relay->post([this, location, name = h.name] {
                stored << location;
                senders << name;
            });
        };
        m_listener = NearbyListener::start(QHostAddress::LocalHost, setup, {});
        ASSERT_TRUE(m_listener);
        to = {QHostAddress::LocalHost, m_listener->port()};
    }
    void TearDown() override
    {
        m_relay->cut();
        FileOps::setRenameCall({});
        NearbyListener::stop(m_listener);
    }

    // Writes `bytes` on a fresh connection, closing its side when asked, and
    // gives what came back once the receiver closed.
    QByteArray exchange(const QByteArray& bytes, bool closeAfter = false)
    {
        QTcpSocket c;
        c.connectToHost(to.address, to.port);
        if (!c.waitForConnected(10000))
            return "no connection";
        c.write(bytes);
        c.waitForBytesWritten(10000);
        if (closeAfter)
            c.disconnectFromHost();
        QByteArray answer;
        const bool closed = until([&] {
            answer += c.readAll();
            return c.state() == QAbstractSocket::UnconnectedState;
        });
        return closed ? answer + c.readAll() : "still open";
    }

    QStringList inbox() const
    {
        return QDir(m_dir.path() + "/inbox").entryList(QDir::Files | QDir::Hidden);
    }

    QObject m_context; // the relay's target on the test's thread
    std::shared_ptr<NearbyRelay> m_relay = std::make_shared<NearbyRelay>(&m_context);
    QTemporaryDir m_dir;
    QPointer<NearbyListener> m_listener;
    NearbyEndpoint to;
    QStringList stored;
    QStringList senders; // the names the received files came with
};

TEST_F(NearbyTransport, RefusalsCloseWithoutAnAnswer)
{
    Header wrongToken = trustedFile(4);
    wrongToken.token = QStringLiteral("F00E");
    Header stranger = trustedFile(4);
    stranger.from = QStringLiteral("otherxxxxx");
    Header empty = trustedFile(0);
    Header clip = trustedFile(4'000'001);
    clip.kind = QStringLiteral("clip");
    Header unknown = trustedFile(4);
    unknown.kind = QStringLiteral("ping");
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"wrong_token", framed(wrongToken) + "body"},
        {"not_paired", framed(stranger) + "body"},
        {"size_0", framed(empty)},
        {"clip_of_4000001_bytes", framed(clip) + QByteArray(1000, 'a')},
        {"unknown_kind", framed(unknown) + "body"},
        {"length_0", QByteArray::fromHex("00000000")},
        {"length_4097", QByteArray::fromHex("00001001") + QByteArray(4097, '{')},
        {"not_a_header", QByteArray::fromHex("00000002") + "{}"},
        {"half_a_header_then_silence", framed(trustedFile(4)).left(10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(exchange(c.bytes), QByteArray());
    }
    EXPECT_TRUE(inbox().isEmpty());
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(NearbyTransport, AHalfBodyLeavesNoPartFile)
{
    QTcpSocket c;
    c.connectToHost(to.address, to.port);
    ASSERT_TRUE(c.waitForConnected(10000));
    c.write(framed(trustedFile(100)) + QByteArray(50, 'a'));
    ASSERT_TRUE(until([&] { return inbox().size() == 1; })); // the body streams
    c.disconnectFromHost();
    ASSERT_TRUE(until([&] { return inbox().isEmpty(); }));
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(NearbyTransport, ABodyThatStopsComingIsDroppedWithItsPartFile)
{
    ASSERT_NO_FATAL_FAILURE(listen({.connect = 10, .header = 30, .idle = 0.3}));
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"silence_after_the_header", framed(trustedFile(100))},
        {"silence_after_half_the_body", framed(trustedFile(100)) + QByteArray(50, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // the sender keeps its side open but writes no more
        EXPECT_EQ(exchange(c.bytes), QByteArray());
        EXPECT_TRUE(inbox().isEmpty());
    }
    EXPECT_TRUE(stored.isEmpty());
}

TEST_F(NearbyTransport, ABodyThatKeepsComingOutlastsTheStallLimit)
{
    const double idle = 1;
    ASSERT_NO_FATAL_FAILURE(listen({.connect = 10, .header = 30, .idle = idle}));
    const qint64 size = 100'000;
    const auto written = [this]() -> qint64 {
        const QFileInfoList parts = QDir(m_dir.path() + "/inbox")
                                        .entryInfoList({".ombry-in-*"}, QDir::Files | QDir::Hidden);
        return parts.size() == 1 ? parts.first().size() : -1;
    };
    QTcpSocket c;
    c.connectToHost(to.address, to.port);
    ASSERT_TRUE(c.waitForConnected(10000));
    c.write(framed(trustedFile(size)));
    QElapsedTimer since;
    since.start();
    // one byte, then the next once it is on disk: each gap far inside the limit
    qint64 sent = 0;
    while (since.elapsed() < 2 * idle * 1000) {
        ASSERT_LT(sent, size - 1);
        c.write("a");
        ++sent;
        ASSERT_TRUE(until(
            [&] { return written() == sent || c.state() != QAbstractSocket::ConnectedState; }));
        ASSERT_EQ(c.state(), QAbstractSocket::ConnectedState)
            << "dropped after " << since.elapsed() << " ms, " << sent << " bytes";
    }
    c.write(QByteArray(size - sent, 'a'));
    ASSERT_TRUE(until(
        [&] { return c.bytesAvailable() > 0 || c.state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(c.read(1), QByteArray(1, NearbyRules::taken));
    ASSERT_TRUE(until([&] { return stored.size() == 1; }));
    EXPECT_EQ(QFileInfo(stored.first()).size(), size);
}

TEST_F(NearbyTransport, ABodyInSmallPiecesIsStoredBeforeTheAnswer)
{
    const QByteArray body = "0123456789abcdefghijklmnopqrstuvwxyz";
    QTcpSocket c;
    c.connectToHost(to.address, to.port);
    ASSERT_TRUE(c.waitForConnected(10000));
    c.write(framed(trustedFile(body.size())));
    for (qsizetype i = 0; i < body.size(); i += 3) {
        c.write(body.mid(i, 3));
        ASSERT_TRUE(c.waitForBytesWritten(10000));
    }
    c.write("extra bytes past the size");
    ASSERT_TRUE(until(
        [&] { return c.bytesAvailable() > 0 || c.state() != QAbstractSocket::ConnectedState; }));
    EXPECT_EQ(c.read(1), QByteArray(1, NearbyRules::taken));
    ASSERT_TRUE(until([&] { return stored.size() == 1; }));
    QFile kept(stored.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), body);
    EXPECT_EQ(inbox(), QStringList({"report.txt"}));
}

TEST_F(NearbyTransport, AFileArrivesWithoutTheMarksThatWouldShowItsNameReversed)
{
    const QString file = m_dir.path() + "/payload";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MZ");
    f.close();
    Header header = trustedFile(f.size());
    header.file = QStringLiteral("\u202Etxt.exe"); // shows as "exe.txt"
    header.name = QStringLiteral("\u202ESender");
    EXPECT_TRUE(NearbySender::sendAndWait(header, file, to));
    ASSERT_TRUE(until([&] { return stored.size() == 1; }));
    EXPECT_EQ(inbox(), QStringList({"txt.exe"}));
    EXPECT_EQ(senders, QStringList({"Sender"}));
}

TEST_F(NearbyTransport, ASenderHearsOnlyATakenMessage)
{
    const QString file = m_dir.path() + "/report.txt";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3 * NearbySender::chunk + 17, 'z'));
    f.close();
    EXPECT_TRUE(NearbySender::sendAndWait(trustedFile(f.size()), file, to));
    Header wrong = trustedFile(f.size());
    wrong.token = QStringLiteral("BEEF");
    EXPECT_FALSE(NearbySender::sendAndWait(wrong, file, to));
    // every byte arrived, but the file could not be placed
    FileOps::setRenameCall([](const char*, const char*) {
        errno = EIO;
        return -1;
    });
    EXPECT_FALSE(NearbySender::sendAndWait(trustedFile(f.size()), file, to));
    EXPECT_FALSE(NearbySender::sendAndWait(trustedFile(f.size()), m_dir.path() + "/missing", to));
    // the receivers of the cut bodies drop their part files once they see the end
    EXPECT_TRUE(until([&] { return inbox() == QStringList({"report.txt"}); }));
}

TEST(NearbySend, TheCompletionRunsOnceWhateverEndsTheConnection)
{
    // a port that refuses, with a connect limit that runs out meanwhile
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const NearbyEndpoint nowhere{QHostAddress::LocalHost, closed.serverPort()};
    closed.close();
    std::atomic<int> calls{0};
    std::atomic<bool> result{true};
    NearbySender::send(Header{.kind = QStringLiteral("pair"), .token = QStringLiteral("t")},
                       std::nullopt, nowhere,
                       [&](bool taken) {
                           result = taken;
                           ++calls;
                       },
                       {.connect = 0.01});
    ASSERT_TRUE(until([&] { return calls > 0; }));
    NearbyNet::block([] {}); // whatever was queued behind the end has run
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);

    std::atomic<int> finished{0};
    NearbyOnce once([&](bool) { ++finished; });
    std::vector<std::thread> racers;
    for (int i = 0; i < 8; ++i)
        racers.emplace_back([&once, i] { once.finish(i % 2 == 0); });
    for (std::thread& t : racers)
        t.join();
    EXPECT_EQ(finished, 1);
}

} // namespace
