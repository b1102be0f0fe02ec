#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSocketNotifier>
#include <QStringList>

#include <unistd.h>

#include <cstdio>

// Pointer and keys on a headless Mutter through a RemoteDesktop session of
// its own, on the session bus. One command per input line, each answered
// "done <count> <command>" once Mutter has taken it; "ready" once the session
// runs. The session lives as long as this program: its virtual keyboard is
// the seat's keyboard meanwhile. It quits when its input closes.
//
//   at X Y      the pointer to (X, Y): into the top-left corner, then one move
//   by DX DY    one move by (DX, DY)
//   press | release | click     the left button
//   key SYM     a press and release of the keysym SYM (0x61 is "a")
//
// Moves are relative: an absolute one needs a screen cast stream, which
// Mutter cannot start without a PipeWire daemon. Mutter keeps the pointer on
// its monitor, so a move far past the corner ends on it.
namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSession = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
constexpr int kLeftButton = 0x110; // BTN_LEFT

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Input
{
public:
    explicit Input(const QString& path)
        : m_session(kService, path, kSession, QDBusConnection::sessionBus())
    {}

    bool start() { return ok(m_session.call(QStringLiteral("Start"))); }

    // Runs one command line; false when it is not one or Mutter refused it.
    bool run(const QString& line)
    {
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        const QString verb = w.value(0);
        if (verb == u"at" && w.size() == 3)
            return move(-100000, -100000) && move(w[1].toDouble(), w[2].toDouble());
        if (verb == u"by" && w.size() == 3)
            return move(w[1].toDouble(), w[2].toDouble());
        if (verb == u"press" || verb == u"release")
            return button(verb == u"press");
        if (verb == u"click")
            return button(true) && button(false);
        bool number = false;
        const uint sym = w.value(1).toUInt(&number, 16);
        if (verb == u"key" && number)
            return key(sym, true) && key(sym, false);
        return false;
    }

private:
    bool move(double dx, double dy)
    {
        return ok(m_session.call(QStringLiteral("NotifyPointerMotionRelative"), dx, dy));
    }
    bool button(bool down)
    {
        return ok(m_session.call(QStringLiteral("NotifyPointerButton"), kLeftButton, down));
    }
    bool key(uint sym, bool down)
    {
        return ok(m_session.call(QStringLiteral("NotifyKeyboardKeysym"), sym, down));
    }

    static bool ok(const QDBusMessage& reply)
    {
        if (reply.type() == QDBusMessage::ErrorMessage)
            say(QStringLiteral("refused: ") + reply.errorMessage());
        return reply.type() == QDBusMessage::ReplyMessage;
    }

    QDBusInterface m_session;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QDBusInterface desktop(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"), kService,
                           QDBusConnection::sessionBus());
    const QDBusReply<QDBusObjectPath> made = desktop.call(QStringLiteral("CreateSession"));
    if (!made.isValid()) {
        say(QStringLiteral("no session: ") + made.error().message());
        return 1;
    }
    Input input(made.value().path());
    if (!input.start())
        return 1;
    say(QStringLiteral("ready"));

    int count = 0;
    QByteArray pending;
    QSocketNotifier lines(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&lines, &QSocketNotifier::activated, &app, [&] {
        char buf[512];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buf, n);
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
            const QString line = QString::fromUtf8(pending.left(end)).trimmed();
            if (!input.run(line)) {
                say(QStringLiteral("cannot: ") + line);
                continue;
            }
            say(QStringLiteral("done %1 %2").arg(++count).arg(line));
        }
    });
    return app.exec();
}
