// Plays the desktop's screensaver on the session bus for the live feed's end
// to end test: owns org.freedesktop.ScreenSaver, prints "owned", then for each
// line "lock" or "unlock" on its standard input emits ActiveChanged(true) or
// (false) and prints "sent lock" or "sent unlock" once the bus has routed it.
// Stops when its standard input closes or after two minutes.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSocketNotifier>
#include <QTimer>

#include <unistd.h>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "screensaver stub: cannot own the name\n");
        return 1;
    }
    std::printf("owned\n");
    std::fflush(stdout);

    const auto emitActive = [&bus](bool active) {
        QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                    QStringLiteral("org.freedesktop.ScreenSaver"),
                                                    QStringLiteral("ActiveChanged"));
        m.setArguments({active});
        bus.send(m);
        // a round trip: the bus has routed the signal before the answer
        bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
    };
    std::string pending; // read without stdio's buffer, so no line waits unseen
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = ::read(0, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, size_t(got));
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line != "lock" && line != "unlock")
                continue;
            emitActive(line == "lock");
            std::printf("sent %s\n", line.c_str());
            std::fflush(stdout);
        }
    });
    QTimer::singleShot(120'000, &app, &QCoreApplication::quit);
    return app.exec();
}
