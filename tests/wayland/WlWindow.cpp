// A native Wayland window for the tests to click on: it fills the output as
// the only tiled window (or, with --fullscreen or a frameless --maximized,
// where the compositor does not tile) and prints "ready WxH" once shown, then "press X Y" for each
// press, in its own logical pixels, "key TEXT" for each key that types, and "focused" each time the
// compositor gives it the keyboard focus.

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>

#include <cstdio>

namespace {

class Target final : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0x30, 0x80, 0x40));
        // ready once the tiling layout has given it the whole output
        if (!m_ready && screen() && size() == screen()->size()) {
            m_ready = true;
            std::printf("ready %dx%d\n", width(), height());
            std::fflush(stdout);
        }
    }

    void focusInEvent(QFocusEvent*) override
    {
        std::printf("focused\n");
        std::fflush(stdout);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        std::printf("press %d %d\n", int(e->position().x()), int(e->position().y()));
        std::fflush(stdout);
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        if (!e->text().isEmpty()) {
            std::printf("key %s\n", qPrintable(e->text()));
            std::fflush(stdout);
        }
    }

private:
    bool m_ready = false;
};

} // namespace

int main(int argc, char** argv)
{
    // a native client whatever the caller's environment holds
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    Target window;
    window.setTitle(QStringLiteral("wl-window"));
    window.resize(400, 300); // the tiling layout gives it the whole output
    if (app.arguments().contains(QStringLiteral("--fullscreen"))) {
        window.showFullScreen();
    } else if (app.arguments().contains(QStringLiteral("--maximized"))) {
        window.setFlag(Qt::FramelessWindowHint);
        window.showMaximized();
    } else {
        window.show();
    }
    return app.exec();
}
