#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <unistd.h>

#include <cstdio>

// Another program on the test's X server that owns and reads the CLIPBOARD
// selection. One command per input line, each answered with "done <command>":
//   offer TEXT    offers TEXT as plain text
//   secret TEXT   the same with KDE's password-manager hint "secret"
//   read          prints "formats F,G,...", "text T" and "hint H" of what the
//                 clipboard holds now, each percent-encoded
// It prints "ready" once up, and quits when its input closes.
namespace {

void say(const QByteArray& line)
{
    std::printf("%s\n", line.constData());
    std::fflush(stdout);
}

QByteArray encoded(const QString& text)
{
    return text.toUtf8().toPercentEncoding();
}

void offer(const QString& text, bool secret)
{
    auto* data = new QMimeData;
    data->setText(text);
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    QGuiApplication::clipboard()->setMimeData(data, QClipboard::Clipboard);
}

void read()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const QStringList formats = data ? data->formats() : QStringList();
    say("formats " + encoded(formats.join(u',')));
    say("text " + encoded(data ? data->text() : QString()));
    say("hint " + (data
                       ? data->data(QStringLiteral("x-kde-passwordManagerHint")).toPercentEncoding()
                       : QByteArray()));
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
            return;
        }
        pending.append(buffer, n);
        while (pending.contains('\n')) {
            const qsizetype end = pending.indexOf('\n');
            const QString command = QString::fromUtf8(pending.left(end));
            pending.remove(0, end + 1);
            if (command.startsWith(QLatin1String("offer ")))
                offer(command.mid(6), false);
            else if (command.startsWith(QLatin1String("secret ")))
                offer(command.mid(7), true);
            else if (command == QLatin1String("read"))
                read();
            say("done " + command.toUtf8());
        }
    });
    say("ready");
    return app.exec();
}
