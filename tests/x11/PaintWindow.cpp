#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

// A window of another process for the screen tools: white with large black
// text. One command per input line, each answered "done <command>" once the
// window shows it; it says "shown" once mapped and quits when its input closes.
//
//   paint-window TITLE X Y
//   text WORDS    draw WORDS (a "|" breaks the line)
//   shade N       fill with grey N (0–255) instead of white
//   move X Y      move the window; its pixels stay as they are
namespace {

// Waits until the X server has done every request sent so far, so what the
// window shows is on the server before it is announced.
void sync()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void say(const QString& line)
{
    sync();
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Canvas final : public QWidget
{
public:
    QString text;
    int shade = 255;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(shade, shade, shade));
        p.setPen(Qt::black);
        QFont font = p.font();
        font.setPixelSize(34);
        p.setFont(font);
        p.drawText(rect().adjusted(20, 20, -20, -20), Qt::AlignLeft | Qt::AlignTop,
                   QString(text).replace(u'|', u'\n'));
    }
};

// Runs `then` once the window stands at `to`.
void whenAt(QWidget* w, const QPoint& to, std::function<void()> then)
{
    auto* poll = new QTimer(w);
    QObject::connect(poll, &QTimer::timeout, w, [w, to, poll, then] {
        if (w->pos() != to)
            return;
        poll->deleteLater();
        then();
    });
    poll->start(20);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Canvas window;
    window.setWindowTitle(argc > 1 ? QString::fromUtf8(argv[1]) : QStringLiteral("Paint"));
    window.resize(720, 220);
    window.move(argc > 3 ? QPoint(atoi(argv[2]), atoi(argv[3])) : QPoint(20, 20));
    window.show();
    auto* mapped = new QTimer(&window);
    QObject::connect(mapped, &QTimer::timeout, &window, [&] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        mapped->stop();
        window.repaint();
        say(QStringLiteral("shown"));
    });
    mapped->start(20);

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
            if (command.startsWith(QLatin1String("text "))) {
                window.text = command.mid(5);
            } else if (command.startsWith(QLatin1String("shade "))) {
                window.shade = command.mid(6).toInt();
            } else if (command.startsWith(QLatin1String("move "))) {
                const QStringList xy = command.mid(5).split(u' ');
                const QPoint to(xy.value(0).toInt(), xy.value(1).toInt());
                window.move(to);
                whenAt(&window, to, [command] { say(QStringLiteral("done ") + command); });
                continue;
            }
            window.repaint();
            QCoreApplication::processEvents();
            say(QStringLiteral("done ") + command);
        }
    });
    return app.exec();
}
