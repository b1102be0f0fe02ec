// UPower for a launched notch: a fake on the bus given as the argument, one
// battery, driven by lines on standard input ("percent 19", "onbattery 0");
// it prints "read" each time the battery's properties are served.
#include "fakes/FakeUPower.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    FakeUPower upower(QString::fromLocal8Bit(argv[1]));
    if (!upower.ok())
        return 1;
    const QString battery = QStringLiteral("battery_BAT0");
    upower.setOnBattery(QByteArray(argv[3]) == "1");
    upower.setDevice(battery, FakeUPower::battery(QByteArray(argv[2]).toDouble()));
    upower.onRead = [](const QString&) {
        std::printf("read\n");
        std::fflush(stdout);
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
            const QList<QByteArray> words = pending.left(end).split(' ');
            pending.remove(0, end + 1);
            if (words.size() != 2)
                continue;
            if (words[0] == "percent")
                upower.setDevice(battery, {{QStringLiteral("Percentage"), words[1].toDouble()}});
            else if (words[0] == "onbattery")
                upower.setOnBattery(words[1] == "1");
        }
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
