#include "Desk/nearby/NearbyListener.h"
#include "Desk/nearby/NearbySender.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// A 256 MiB file over loopback, one message. The goal: the body bytes
// buffered on either side stay near one chunk, about 2 MiB at most, however
// large the file.
static void BM_NearbyTransfer(benchmark::State& state)
{
    static int argc = 1;
    static char name[] = "bench_nearby_transfer";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);

    constexpr qint64 kSize = 256LL * 1024 * 1024;
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/big.bin");
    {
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'n');
        for (qint64 done = 0; done < kSize; done += block.size())
            f.write(block);
    }
    const NearbyRules::Header header{.kind = QStringLiteral("file"),
                                     .from = QStringLiteral("benchbench"),
                                     .name = QStringLiteral("Bench"),
                                     .token = QStringLiteral("T"),
                                     .file = QStringLiteral("big.bin"),
                                     .size = kSize};
    auto trust = std::make_shared<NearbyTrust>();
    trust->set({{header.from, {header.name, header.token}}});
    auto setup = std::make_shared<NearbyReceiver::Setup>();
    setup->trust = trust;
    setup->folders = {.inbox = dir.path() + QStringLiteral("/inbox")};
    const QPointer<NearbyListener> listener =
        NearbyListener::start(QHostAddress::LocalHost, setup, {});
    if (!listener) {
        state.SkipWithError("no listener");
        return;
    }
    const NearbyEndpoint to{QHostAddress::LocalHost, listener->port()};
    NearbyNet::gauge().reset();
    for (auto _ : state) {
        if (!NearbySender::sendAndWait(header, file, to)) {
            state.SkipWithError("not taken");
            break;
        }
        state.PauseTiming();
        QDir(setup->folders.inbox).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * kSize);
    state.counters["sender_high_MiB"] = double(NearbyNet::gauge().sender) / (1 << 20);
    state.counters["receiver_high_MiB"] = double(NearbyNet::gauge().receiver) / (1 << 20);
    NearbyListener::stop(listener);
}
BENCHMARK(BM_NearbyTransfer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
