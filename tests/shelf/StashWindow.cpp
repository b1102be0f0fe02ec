// A window of another process for the stash's test on a private X server:
// an ordinary decorated window titled "Stash test window" that the window
// manager places; it prints "[window] <id> <x> <y> <width> <height>" (its
// client area in root pixels) once the server shows it, and runs until ended.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Stash test window"));
    window.setGeometry(300, 300, 400, 260);
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&window, &poll] {
        if (!window.windowHandle() || !window.windowHandle()->isExposed())
            return;
        poll.stop();
        const QRect g = window.geometry();
        std::printf("[window] %llu %d %d %d %d\n", static_cast<unsigned long long>(window.winId()),
                    g.x(), g.y(), g.width(), g.height());
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();
}
