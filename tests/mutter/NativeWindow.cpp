#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

// A native Wayland window over the whole screen, for clicks that should pass
// beneath the notch: it says "shown WxH" once drawn and "press X Y" for every
// press, in its own coordinates, which are the screen's while it covers it.
namespace {

void say(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

class Canvas final : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), QColor(0x2a, 0x6f, 0xdb));
        if (!m_shown && size() == screen()->size()) {
            m_shown = true;
            say(QStringLiteral("shown %1x%2").arg(width()).arg(height()));
        }
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        const QPoint at = e->position().toPoint();
        say(QStringLiteral("press %1 %2").arg(at.x()).arg(at.y()));
    }

private:
    bool m_shown = false;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "wayland");
    QGuiApplication app(argc, argv);
    Canvas canvas;
    canvas.setFlag(Qt::FramelessWindowHint);
    canvas.showMaximized();
    return app.exec();
}
