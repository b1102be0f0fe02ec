#include "Desk/nearby/NearbyListener.h"
#include "NearbyRig.h"
#include "base/Log.h"
#include "support/Until.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace {

// 127.0.0.n: strangers at addresses of their own, all on loopback.
std::string floodAddress(int n)
{
    return "127.0.0." + std::to_string(n);
}

sockaddr_in floodSockaddr(const std::string& ip, quint16 port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    inet_pton(AF_INET, ip.c_str(), &a.sin_addr);
    return a;
}

bool floodCanBind(const std::string& ip)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in local = floodSockaddr(ip, 0);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
    ::close(fd);
    return bound;
}

// Raw client connections to 127.0.0.1, closed with the object: thousands of
// them cost the test only their descriptors.
class FloodLines
{
public:
    FloodLines() = default;
    Q_DISABLE_COPY(FloodLines)
    ~FloodLines()
    {
        for (const int fd : m_fds)
            ::close(fd);
    }

    // Starts one from `from` without waiting; -1 when that fails.
    int open(const std::string& from, quint16 port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return -1;
        const sockaddr_in local = floodSockaddr(from, 0);
        const sockaddr_in remote = floodSockaddr("127.0.0.1", port);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
            (::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) != 0 &&
             errno != EINPROGRESS)) {
            ::close(fd);
            return -1;
        }
        m_fds.push_back(fd);
        return fd;
    }

    void close(int fd)
    {
        m_fds.erase(std::remove(m_fds.begin(), m_fds.end(), fd), m_fds.end());
        ::close(fd);
    }

    // Waits until each of `fds` got through; a peer that closed at once counts.
    static bool connected(const std::vector<int>& fds)
    {
        const QDeadlineTimer bound(30000);
        for (const int fd : fds) {
            pollfd p{fd, POLLOUT, 0};
            while (::poll(&p, 1, 100) == 0)
                if (bound.hasExpired())
                    return false;
            int error = 0;
            socklen_t size = sizeof error;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
            if (error != 0 && error != ECONNRESET)
                return false;
        }
        return true;
    }

    // The other side closed `fd`: an end of file or a reset waits in it.
    static bool ended(int fd)
    {
        char byte = 0;
        const ssize_t n = ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        return n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
    }

    int endedCount() const
    {
        return int(std::count_if(m_fds.begin(), m_fds.end(), &FloodLines::ended));
    }

private:
    std::vector<int> m_fds;
};

// Asks to pair on a fresh connection from `from`: true when 0x01 came back.
bool floodPairTaken(const std::string& from, quint16 port)
{
    FloodLines line;
    const int fd = line.open(from, port);
    if (fd < 0 || !FloodLines::connected({fd}))
        return false;
    const QByteArray frame =
        *NearbyRules::frame(NearbyRules::Header{.kind = QStringLiteral("pair"),
                                                .from = QStringLiteral("askeraskex"),
                                                .token = QStringLiteral("T")});
    if (::send(fd, frame.constData(), std::size_t(frame.size()), MSG_NOSIGNAL) != frame.size())
        return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 10000) != 1)
        return false;
    char byte = 0;
    return ::recv(fd, &byte, 1, 0) == 1 && byte == NearbyRules::taken;
}

// A listener whose strangers may stay idle for the whole test.
class NearbyCaps : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!floodCanBind(floodAddress(2)))
            GTEST_SKIP() << "no second loopback address here";
        auto setup = std::make_shared<NearbyReceiver::Setup>();
        setup->trust = std::make_shared<NearbyTrust>();
        setup->folders = {.inbox = m_dir.path() + "/inbox", .clips = m_dir.path() + "/clips"};
        setup->limits = {.header = 600};
        m_listener = NearbyListener::start(QHostAddress::LocalHost, setup, {});
        ASSERT_TRUE(m_listener);
        m_port = m_listener->port();
    }
    void TearDown() override { NearbyListener::stop(m_listener); }

    QTemporaryDir m_dir;
    QPointer<NearbyListener> m_listener;
    quint16 m_port = 0;
};

TEST_F(NearbyCaps, ConnectionsOverACapAreClosedAtOnceUntilOneEnds)
{
    ASSERT_TRUE(Log::on()) << "ctest runs this binary with BRISEL_LOG=1";
    const auto allEnded = [](const std::vector<int>& fds) {
        return until([&] { return std::all_of(fds.begin(), fds.end(), &FloodLines::ended); });
    };
    FloodLines lines;
    std::vector<int> held;
    testing::internal::CaptureStdout();
    // twice over each cap, each logged once
    for (int i = 0; i < NearbyListener::maxPerAddress; ++i)
        held.push_back(lines.open(floodAddress(1), m_port));
    const std::vector<int> crowded{lines.open(floodAddress(1), m_port),
                                   lines.open(floodAddress(1), m_port)};
    const bool crowdedClosed = FloodLines::connected(held) && allEnded(crowded);

    int address = 2;
    for (; int(held.size()) < NearbyListener::maxOpen; ++address)
        for (int i = 0;
             i < NearbyListener::maxPerAddress && int(held.size()) < NearbyListener::maxOpen; ++i)
            held.push_back(lines.open(floodAddress(address), m_port));
    const std::vector<int> full{lines.open(floodAddress(address), m_port),
                                lines.open(floodAddress(address + 1), m_port)};
    const bool fullClosed = FloodLines::connected(held) && allEnded(full);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_TRUE(crowdedClosed);
    EXPECT_TRUE(fullClosed);
    // connections are taken in order, so every earlier one was judged first
    EXPECT_EQ(std::count_if(held.begin(), held.end(), &FloodLines::ended), 0);
    EXPECT_EQ(out.count(QStringLiteral("[nearby] %1 connections from 127.0.0.1 at once: the rest "
                                       "from one address are closed")
                            .arg(NearbyListener::maxPerAddress)),
              1)
        << out.toStdString();
    EXPECT_EQ(out.count(QStringLiteral("[nearby] %1 connections at once: the rest are closed")
                            .arg(NearbyListener::maxOpen)),
              1)
        << out.toStdString();

    // a connection that ends gives its place to the next one
    lines.close(held.back());
    EXPECT_TRUE(until([&] { return floodPairTaken(floodAddress(address), m_port); }));
}

// The first complete line of `output` that starts with `head`, without it.
std::optional<QString> floodLine(const QByteArray& output, const QByteArray& head)
{
    const QList<QByteArray> lines = output.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].startsWith(head))
            return QString::fromUtf8(lines[i].mid(head.size()));
    return std::nullopt;
}

TEST(NearbyFlood, TwoThousandIdleConnectionsLeaveTheStackWorking)
{
    constexpr int kFlood = 2000;
    constexpr int kStrangers = 20; // addresses, 100 connections from each
    constexpr int kBatch = 25;     // within one stranger's run
    // the test holds the flood; the stack keeps a session's 1,024
    rlimit mine{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &mine), 0);
    mine.rlim_cur = std::max(mine.rlim_cur, std::min<rlim_t>(4096, mine.rlim_max));
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &mine), 0);
    ASSERT_GE(mine.rlim_cur, rlim_t(kFlood + 200));
    if (!floodCanBind(floodAddress(kStrangers + 1)))
        GTEST_SKIP() << "no second loopback address here";

    NearbyStack alpha(QStringLiteral("Alpha"));
    alpha.model->start();
    ASSERT_TRUE(alpha.model->port());
    QTemporaryDir folder;
    QProcess host;
    host.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRISEL_LOG"), QStringLiteral("1"));
    host.setProcessEnvironment(env);
    host.start(QCoreApplication::applicationDirPath() + QStringLiteral("/nearby-stack-host"),
               {folder.path(), alpha.found().name, QString::number(*alpha.model->port())});
    QByteArray output;
    const auto line = [&](const QByteArray& head) {
        output += host.readAll();
        return floodLine(output, head);
    };
    ASSERT_TRUE(until([&] { return line("[host] listening ").has_value(); }));
    EXPECT_EQ(line("[host] limit "), QStringLiteral("1024"));
    const QStringList listening = line("[host] listening ")->split(QStringLiteral(" as "));
    ASSERT_EQ(listening.size(), 2);
    const quint16 port = listening[0].toUShort();
    const QString service = listening[1];

    // each stranger address in turn; the next batch goes once the listener
    // has closed the bulk of this one, so the system's queue of new
    // connections never overflows
    FloodLines lines;
    for (int i = 0; i < kFlood; i += kBatch) {
        std::vector<int> batch;
        for (int k = i; k < i + kBatch; ++k)
            batch.push_back(lines.open(floodAddress(2 + k / (kFlood / kStrangers)), port));
        ASSERT_TRUE(FloodLines::connected(batch)) << "connection " << i;
        ASSERT_TRUE(until([&] {
            return std::count_if(batch.begin(), batch.end(), &FloodLines::ended) >=
                   kBatch - NearbyListener::maxPerAddress;
        })) << "connection "
            << i;
    }
    ASSERT_EQ(host.state(), QProcess::Running);
    // the few it holds go when their header never comes
    EXPECT_TRUE(until([&] { return lines.endedCount() == kFlood; }, 60000));
    output += host.readAll();
    EXPECT_LE(output.count(" at once: the rest"), 2) << "each cap is logged once";

    // and then it still pairs and takes a file
    const QString hostID = NearbyRules::parse(service)->first;
    alpha.sees({{service, NearbyEndpoint{QHostAddress::LocalHost, port}}});
    alpha.model->pair(hostID);
    ASSERT_TRUE(until([&] { return alpha.model->paired().contains(hostID); }));
    const QString plan = alpha.dir.path() + QStringLiteral("/plan.txt");
    QFile file(plan);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("after the flood");
    file.close();
    alpha.model->send({plan}, hostID);
    ASSERT_TRUE(until([&] { return alpha.said("Sent to Bravo"); }));
    EXPECT_TRUE(until([&] { return line("[host] said plan.txt from Alpha").has_value(); }));
    QFile kept(folder.path() + QStringLiteral("/in/plan.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "after the flood");

    host.closeWriteChannel();
    ASSERT_TRUE(until([&] { return host.state() == QProcess::NotRunning; }));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << output.toStdString();
}

} // namespace
