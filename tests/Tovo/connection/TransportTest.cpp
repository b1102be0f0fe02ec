#include "TestPrint.h"
#include "Tovo/LoopbackServer.h"
#include "Tovo/TovoPrint.h"
#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/RouteProof.h"
#include "Tovo/connection/TovoBase.h"
#include "Tovo/connection/TovoSpin.h"
#include "Tovo/connection/TovoTransport.h"
#include "base/Defaults.h"
#include "support/Until.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <ostream>
#include <thread>

namespace {

const HTTPRequest kState{"GET", "/auth/state", {{"Accept", "application/json"}}};

TovoBase localBase(quint16 port)
{
    return TovoBase::chosen(QStringLiteral("http://127.0.0.1:%1").arg(port));
}

SendResult exchange(quint16 port, double timeout)
{
    return NWTransport::exchange(kState, localBase(port), TovoRoute::loopback(), timeout);
}

QByteArray overCap()
{
    return "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(26279936, 'x');
}

struct ExchangeCase
{
    const char* name;
    QByteArray answer;
    LoopbackServer::After after = LoopbackServer::After::close;
    double timeout = 5;
    SendResult want;
};

const ExchangeCase kExchangeCases[] = {
    {.name = "answer_200",
     .answer = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"notch\":1",
     .want = HTTPResponse{200, {{"content-length", "10"}}, "{\"notch\":1"}},
    {.name = "body_runs_to_the_close",
     .answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\nall of it",
     .want = HTTPResponse{200, {{"content-type", "text/plain"}}, "all of it"}},
    {.name = "cut_body",
     .answer = "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort",
     .want =
         TovoWhy::network("unreadable answer: malformed(\"body shorter than Content-Length\")")},
    {.name = "closed_before_the_header_block",
     .answer = "HTTP/1.1 200 OK\r\n",
     .want = TovoWhy::network("unreadable answer: malformed(\"no header block\")")},
    {.name = "silent_server",
     .answer = "",
     .after = LoopbackServer::After::stayOpen,
     .timeout = 0.4,
     .want = TovoWhy::timeout(0.4)},
    {.name = "announced_above_25_MiB",
     .answer = "HTTP/1.1 200 OK\r\nContent-Length: 30000000\r\n\r\n",
     .after = LoopbackServer::After::stayOpen,
     .want = TovoWhy::network("response larger than 25 MB")},
    {.name = "streamed_above_25_MiB",
     .answer = overCap(),
     .want = TovoWhy::network("response larger than 25 MB")},
};

void PrintTo(const ExchangeCase& c, std::ostream* os)
{
    *os << c.name;
}

class LoopbackExchange : public testing::TestWithParam<ExchangeCase>
{
};

TEST_P(LoopbackExchange, GivesOneResult)
{
    const ExchangeCase& c = GetParam();
    const LoopbackServer server(c.answer, c.after);
    ASSERT_NE(server.port(), 0);
    EXPECT_EQ(exchange(server.port(), c.timeout), c.want);
    EXPECT_TRUE(server.received().startsWith(
        QStringLiteral("GET /auth/state HTTP/1.1\r\nHost: 127.0.0.1:%1\r\nConnection: close\r\n")
            .arg(server.port())
            .toLatin1()));
}

INSTANTIATE_TEST_SUITE_P(NWTransport, LoopbackExchange, testing::ValuesIn(kExchangeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NWTransport, RefusedPortFailsAtOnce)
{
    QElapsedTimer clock;
    clock.start();
    const SendResult result = exchange(LoopbackServer::closedPort(), 5);
    EXPECT_EQ(result, SendResult(TovoWhy::network("Connection refused")));
    EXPECT_LT(clock.elapsed(), 2000);
}

TEST(NWTransport, MissingTunnelInterfaceSendsNothing)
{
    const LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    const SendResult result =
        NWTransport::exchange(kState, TovoBase{"127.0.0.1", server.port(), false},
                              TovoRoute::tunnel("tailscale-gone"), 2);
    EXPECT_EQ(result, SendResult(TovoWhy::tailscaleOff()));
    EXPECT_TRUE(server.received().isEmpty());
}

// Pinned to an interface that does not carry the tailnet, the connection comes
// up but its own address does not prove the route: nothing is sent.
TEST(NWTransport, PinnedConnectionMustProveItsRoute)
{
    const LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    const SendResult result = NWTransport::exchange(
        kState, TovoBase{"127.0.0.1", server.port(), false}, TovoRoute::tunnel("lo"), 2);
    if (result == SendResult(TovoWhy::network("Operation not permitted")))
        GTEST_SKIP() << "this kernel lets only privileged sockets bind to a device";
    const auto* why = std::get_if<TovoWhy>(&result);
    ASSERT_TRUE(why) << "got a response";
    EXPECT_EQ(why->kind, TovoWhy::Kind::routeNotProven);
    EXPECT_TRUE(why->text.startsWith("127.0.0.1:")) << why->text.toStdString();
    EXPECT_TRUE(server.received().isEmpty());
}

TEST(NWTransport, PortZeroIsABadPort)
{
    EXPECT_EQ(exchange(0, 1), SendResult(TovoWhy::network("bad port")));
}

// Stands in for the socket exchange on the transport's worker threads: it
// records each request a worker carries and holds it until the test lets go,
// so that the transport's 16 threads can all be kept busy.
class HeldWire
{
public:
    SendResult carry(const HTTPRequest& request, NWTransport::Deadline deadline)
    {
        std::unique_lock lock(m_lock);
        m_carried.append(request.path);
        m_deadlines.push_back(deadline);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        return HTTPResponse{200, {}, {}};
    }
    // Lets every held call and every later one through.
    void open()
    {
        const std::lock_guard lock(m_lock);
        m_open = true;
        m_changed.notify_all();
    }
    bool carriedAtLeast(qsizetype count)
    {
        std::unique_lock lock(m_lock);
        return m_changed.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return m_carried.size() >= count; });
    }
    QStringList carried()
    {
        const std::lock_guard lock(m_lock);
        return m_carried;
    }
    NWTransport::Deadline lastDeadline()
    {
        const std::lock_guard lock(m_lock);
        return m_deadlines.back();
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    QStringList m_carried; // paths, in the order workers took them
    std::vector<NWTransport::Deadline> m_deadlines;
    bool m_open = false;
};

class TransportQueue : public testing::Test
{
protected:
    ~TransportQueue() override
    {
        // a failed assertion must not leave the shared workers held
        wire->open();
        for (const QFuture<SendResult>& f : futures)
            EXPECT_TRUE(until([&f] { return f.isFinished(); }));
    }

    QFuture<SendResult> send(const char* path, double timeout)
    {
        // the stand-in never dials: the port is only part of the request's address
        futures << transport.send(HTTPRequest{"GET", path, {}}, localBase(4545),
                                  TovoRoute::loopback(), timeout);
        return futures.last();
    }

    std::shared_ptr<HeldWire> wire = std::make_shared<HeldWire>();
    NWTransport transport{
        [wire = wire](const HTTPRequest& request, const TovoBase&, const TovoRoute&, double,
                      NWTransport::Deadline deadline) { return wire->carry(request, deadline); }};
    QList<QFuture<SendResult>> futures;
};

// With every worker held by a slow call, a request's limit runs from send(),
// not from the moment a worker frees up.
TEST_F(TransportQueue, ALimitSpentWaitingForAWorkerAnswersTimeoutUnsent)
{
    for (int i = 0; i < 16; ++i)
        send("/slow", 30);
    ASSERT_TRUE(wire->carriedAtLeast(16)) << "the 16 workers did not all take a call";

    const QFuture<SendResult> late = send("/late", 0.05);
    const QFuture<SendResult> patient = send("/patient", 30);
    const auto queued = std::chrono::steady_clock::now();
    // the short limit runs out while both wait for a worker
    std::this_thread::sleep_until(queued + std::chrono::milliseconds(50));
    EXPECT_FALSE(late.isFinished());
    wire->open();

    ASSERT_TRUE(until([&] { return late.isFinished() && patient.isFinished(); }));
    EXPECT_EQ(late.result(), SendResult(TovoWhy::timeout(0.05)));
    EXPECT_EQ(patient.result(), SendResult(HTTPResponse{200, {}, {}}));
    ASSERT_TRUE(wire->carriedAtLeast(17));
    QStringList want(16, QStringLiteral("/slow"));
    want << QStringLiteral("/patient");
    EXPECT_EQ(wire->carried(), want);
    // the request that was sent keeps the limit it got at send()
    EXPECT_LE(std::chrono::duration<double>(wire->lastDeadline() - queued).count(), 30.0);
}

TEST(NWTransport, TunnelNeedsALocalAddressInTheTailnet)
{
    const TovoRoute tunnel = TovoRoute::tunnel("tailscale0");
    EXPECT_TRUE(NWTransport::localProves(Endpoint{"100.101.2.3", 41000}, tunnel));
    EXPECT_FALSE(NWTransport::localProves(Endpoint{"100.128.0.1", 41000}, tunnel));
    EXPECT_FALSE(NWTransport::localProves(Endpoint{"10.8.0.2", 41000}, tunnel));
    EXPECT_FALSE(NWTransport::localProves(Endpoint{"fd7a:115c:a1e0::1", 41000}, tunnel));
    EXPECT_FALSE(NWTransport::localProves(Endpoint{"127.0.0.1", 41000}, tunnel));
    EXPECT_TRUE(NWTransport::localProves(Endpoint{"::1", 41000}, TovoRoute::loopback()));
    EXPECT_EQ(
        TovoWhy::routeNotProven(Endpoint{"10.8.0.2", 41000}.text()).sentence(),
        QStringLiteral(
            "The route to the server is not the Tailscale tunnel (10.8.0.2:41000) — nothing sent"));
}

// The whole road over the real transport: the loopback override is proven
// without a tunnel, the answer comes back on the GUI thread.
TEST(KeshClientRoad, LoopbackOverrideReachesATestServer)
{
    const QByteArray body = "{\"notch\":1,\"loginRequired\":false}";
    const LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\n\r\n" + body);
    KeshClient client(localBase(server.port()), std::make_shared<SystemRouteProver>(),
                      std::make_shared<NWTransport>());
    std::optional<TovoResult<AuthState>> got;
    const bool finished = TovoSpin::wait(5, [&]() -> QFuture<void> {
        return client.state().then(&client, [&](const TovoResult<AuthState>& r) { got = r; });
    });
    ASSERT_TRUE(finished);
    ASSERT_TRUE(got);
    EXPECT_EQ(resultTag(*got), QStringLiteral("ok"));
    EXPECT_EQ(std::get<AuthState>(*got), (AuthState{1, false}));
    EXPECT_EQ(client.built(), QStringList{"GET /auth/state"});
    EXPECT_TRUE(server.received().contains("User-Agent: Brisel/"));
}

TEST(KeshClientRoad, NoTunnelOnThisMachineRefusesBeforeBuilding)
{
    const LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    const auto prover = std::make_shared<SystemRouteProver>([] { return QList<IfAddr>{}; });
    KeshClient client(TovoBase{"127.0.0.1", server.port(), false}, prover,
                      std::make_shared<NWTransport>());
    std::optional<TovoResult<TovoHello>> got;
    ASSERT_TRUE(TovoSpin::wait(5, [&]() -> QFuture<void> {
        return client.hello("secret-token").then(&client, [&](const TovoResult<TovoHello>& r) {
            got = r;
        });
    }));
    ASSERT_TRUE(got);
    EXPECT_EQ(
        resultTag(*got),
        QStringLiteral("unreachable(Tailscale is off on this computer — not sending credentials)"));
    EXPECT_TRUE(client.built().isEmpty());
    EXPECT_TRUE(server.received().isEmpty());
}

struct TunnelCase
{
    const char* name;
    QList<IfAddr> interfaces;
    QVariantList prefixes; // empty: the default setting
    std::optional<QString> want;
};

const TunnelCase kTunnelCases[] = {
    {.name = "linux_tailscale0",
     .interfaces = {{"lo", 0x7F000001}, {"eth0", 0xC0A80114}, {"tailscale0", 0x64650203}},
     .want = QStringLiteral("tailscale0")},
    {.name = "first_of_two_tunnels",
     .interfaces = {{"utun2", 0x64400000}, {"tailscale0", 0x647FFFFF}},
     .want = QStringLiteral("utun2")},
    {.name = "prefix_is_case_sensitive",
     .interfaces = {{"Tailscale0", 0x64650203}},
     .want = std::nullopt},
    {.name = "entry_without_address",
     .interfaces = {{"tailscale0", std::nullopt}},
     .want = std::nullopt},
    {.name = "prefixes_from_the_setting",
     .interfaces = {{"tailscale0", 0x64650203}, {"wg0", 0x64650204}},
     .prefixes = {QStringLiteral("wg")},
     .want = QStringLiteral("wg0")},
};

TEST(RouteProof, TunnelNameOnLinux)
{
    for (const TunnelCase& c : kTunnelCases) {
        SCOPED_TRACE(c.name);
        if (c.prefixes.isEmpty())
            Defaults::standard().remove(QStringLiteral("tovo.tunnel.prefixes"));
        else
            Defaults::standard().set(QStringLiteral("tovo.tunnel.prefixes"), c.prefixes);
        EXPECT_EQ(RouteProof::tunnelName(c.interfaces), c.want);
    }
    Defaults::standard().remove(QStringLiteral("tovo.tunnel.prefixes"));
}

TEST(RouteProof, TunnelMustBeUpNow)
{
    const QList<IfAddr> list{{"tailscale0", 0x64650203}};
    const SystemRouteProver down([list] { return list; }, [](const QString&) { return false; });
    const SystemRouteProver up([list] { return list; }, [](const QString&) { return true; });
    const TovoBase production = TovoBase::production();
    EXPECT_EQ(down.proveNow(production, RouteProof::tunnelPrefixes()),
              RouteResult(TovoWhy::tailscaleOff()));
    EXPECT_EQ(up.proveNow(production, RouteProof::tunnelPrefixes()),
              RouteResult(TovoRoute::tunnel("tailscale0")));
    EXPECT_FALSE(RouteProof::interfaceUp("tailscale-gone"));
    EXPECT_TRUE(RouteProof::interfaceUp("lo"));
}

TEST(RouteProof, SystemListHoldsTheLoopbackAddress)
{
    const QList<IfAddr> list = RouteProof::systemInterfaces();
    EXPECT_TRUE(std::any_of(list.begin(), list.end(),
                            [](const IfAddr& a) { return a.ipv4 == 0x7F000001u; }));
}

struct OverrideCase
{
    const char* text;
    std::optional<TovoBase> want;
};

TEST(TovoBase, LoopbackOverride)
{
    const OverrideCase cases[] = {
        {"http://localhost:4545", TovoBase{"127.0.0.1", 4545, true}},
        {"http://127.0.0.1", TovoBase{"127.0.0.1", 80, true}},
        {"http://[::1]:8080/ignored?q=1", TovoBase{"::1", 8080, true}},
        {"https://127.0.0.1:4545", std::nullopt},
        {"http://10.0.0.9", std::nullopt},
        {"http://127.0.0.2:4545", std::nullopt},
        {"http://localhost.example.com", std::nullopt},
        {"http://127.0.0.1:70000", std::nullopt},
        {"127.0.0.1:4545", std::nullopt},
        {"", std::nullopt},
    };
    for (const OverrideCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TovoBase::loopback(QString::fromLatin1(c.text)), c.want);
    }
    EXPECT_EQ(TovoBase::chosen(QStringLiteral("https://127.0.0.1:4545")), TovoBase::production());
    EXPECT_EQ(TovoBase::chosen(std::nullopt).label(), TovoBase::production().host);
}

TEST(TovoBase, ProductionComesFromTheSettings)
{
    Defaults::standard().set(QStringLiteral("tovo.server.address"), QStringLiteral("100.90.1.2"));
    const TovoBase base = TovoBase::production();
    Defaults::standard().remove(QStringLiteral("tovo.server.address"));
    EXPECT_EQ(base, (TovoBase{"100.90.1.2", 80, false}));

    // the built-in address is a tailnet address, never loopback
    quint32 folded = 0;
    for (const QString& part : TovoBase::production().host.split('.'))
        folded = (folded << 8) + part.toUInt();
    EXPECT_TRUE(RouteProof::inTailnet(folded));
    EXPECT_FALSE(TovoBase::production().isLoopback);
}

} // namespace
