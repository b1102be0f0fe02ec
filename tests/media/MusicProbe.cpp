// Looks at the screen of the X server in DISPLAY until a region holds the
// colours of a cover, then keeps the screen as a file:
//   music-probe FILE X Y W H any|red
// Exit status 0 once seen, 1 when it never showed within the wait.
#include <QColor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QThread>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Pixels of the region that are clearly coloured (and red, when asked).
int coloured(const QImage& shot, const QRect& region, bool red)
{
    int n = 0;
    const QRect r = region.intersected(shot.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c.hsvSaturationF() < 0.35f || c.valueF() < 0.25f)
                continue;
            const int hue = c.hsvHue();
            if (!red || hue <= 25 || hue >= 335)
                ++n;
        }
    return n;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    if (argc != 7) {
        std::fprintf(stderr, "usage: music-probe FILE X Y W H any|red\n");
        return 2;
    }
    const QRect region(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]),
                       std::atoi(argv[5]));
    const bool red = QByteArray(argv[6]) == "red";
    const QDeadlineTimer deadline(30000); // a bound only: it ends as soon as the cover shows
    QImage shot;
    int seen = 0;
    const auto look = [&] {
        shot = app.primaryScreen()->grabWindow(0).toImage();
        seen = coloured(shot, region, red);
        return seen >= 30;
    };
    while (!deadline.hasExpired()) {
        // seen twice, the second time after any swap or peek has had time to end
        if (look()) {
            QThread::msleep(1500);
            if (look())
                break;
        }
        QThread::msleep(100);
    }
    shot.save(QString::fromLocal8Bit(argv[1]));
    if (seen >= 30)
        return 0;
    std::fprintf(stderr, "music-probe: %d coloured pixels in the region\n", seen);
    return 1;
}
