// A nearby stack in a process of its own, held to the 1,024 descriptors a
// desktop session gives a program, for NearbyFloodTest. It sees one peer,
// accepts every pairing request at once, and prints what it does:
//
//   nearby-stack-host FOLDER PEER-SERVICE PEER-PORT
//       [host] limit 1024               the descriptor limit it runs under
//       [host] listening PORT as NAME   its port and service name
//       [host] said TITLE               a pill it offered
//
// Received files go to FOLDER/in. It ends when its standard input closes.
#include "Desk/nearby/Nearby.h"
#include "base/Defaults.h"
#include "fakes/FakeNearbyDiscovery.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

constexpr rlim_t kSessionDescriptors = 1024;

void say(const QString& line)
{
    std::printf("[host] %s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // before anything opens a descriptor, so that nothing raises it again
    const rlimit limit{kSessionDescriptors, kSessionDescriptors};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 3;
    // the model's log lines reach the test as they are written
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString peer = QString::fromLocal8Bit(argv[2]);
    const quint16 peerPort = quint16(QByteArray(argv[3]).toUInt());

    const std::unique_ptr<Defaults> prefs =
        Defaults::inMemory({{QStringLiteral("nearby.on"), true},
                            {QStringLiteral("nearby.closeOnly"), false},
                            {QStringLiteral("nearby.id"), QStringLiteral("floodhostx")}});
    auto fake = std::make_unique<FakeNearbyDiscovery>();
    FakeNearbyDiscovery* discovery = fake.get();
    Nearby model({
        .settings = [&]() -> Defaults& { return *prefs; },
        .folders = {.inbox = folder + QStringLiteral("/in"),
                    .clips = folder + QStringLiteral("/clips"),
                    .zips = folder},
        .discovery = std::move(fake),
        .pill = [](const NotePill& pill, double) { say(QStringLiteral("said ") + pill.title); },
        .listenAddress = QHostAddress::LocalHost,
        .computerName = [] { return QStringLiteral("Bravo"); },
        .bluetoothAllowed = [] { return false; },
    });
    QObject::connect(
        &model, &Nearby::askingChanged, &model,
        [&model] {
            for (const QString& id : model.asking().keys())
                model.accept(id);
        },
        Qt::QueuedConnection);
    model.start();
    if (!model.port())
        return 1;
    discovery->show({{peer, NearbyEndpoint{QHostAddress::LocalHost, peerPort}}});

    rlimit now{};
    getrlimit(RLIMIT_NOFILE, &now);
    say(QStringLiteral("limit %1").arg(qulonglong(now.rlim_cur)));
    say(QStringLiteral("listening %1 as %2")
            .arg(*model.port())
            .arg(NearbyRules::serviceName(model.myID(), model.myName())));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&app] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
