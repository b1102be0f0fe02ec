// NetworkManager for a launched notch: a fake on the bus given as the
// argument with one wired device, up at start; lines on standard input take
// it "down" and "up". It prints "read" once the device's state is served.
#include "fakes/FakeNetworkManager.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    FakeNetworkManager nm(QString::fromLocal8Bit(argv[1]));
    if (!nm.ok())
        return 1;
    nm.setDevice(1, FakeNetworkManager::ethernet, FakeNetworkManager::activated);
    nm.onGetAll = [](const QString& path) {
        if (path == FakeNetworkManager::path(1)) {
            std::printf("read\n");
            std::fflush(stdout);
        }
    };
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            return app.quit();
        pending += QByteArray(buffer, int(n));
        while (pending.contains('\n')) {
            const int end = pending.indexOf('\n');
            const QByteArray word = pending.left(end).trimmed();
            pending.remove(0, end + 1);
            if (word == "down" || word == "up") {
                nm.setDevice(1, FakeNetworkManager::ethernet,
                             word == "up" ? FakeNetworkManager::activated
                                          : FakeNetworkManager::disconnected);
                std::printf("%s\n", word.constData());
                std::fflush(stdout);
            }
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
