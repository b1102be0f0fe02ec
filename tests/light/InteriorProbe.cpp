// Looks at the screen of the X server in DISPLAY until a small block holds
// the hue of the demo cover's first deep colour, the colour the interior
// light pools in at the open panel's lower left; then keeps the screen:
//   interior-probe FILE X Y [absent]
// The block is 8 × 8 px at (X, Y); its mean colour is compared. Exit status
// 0 once the hue matched, 1 when it never did within the wait. With "absent",
// for a panel already open: 0 when the block does not hold that hue.
#include "light/Palette.h"
#include "light/PaletteEngine.h"
#include "media/NowPlaying.h"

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

constexpr int kBlock = 8;           // px
constexpr double kTolerance = 20;   // degrees of hue either way
constexpr double kMinChroma = 0.02; // of the block's mean, 0…1: dim, but coloured

struct Seen
{
    double hue = -1; // degrees; −1 when the block is grey
    QColor mean;
};

Seen look(const QImage& shot, int x, int y)
{
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int j = y; j < y + kBlock; ++j)
        for (int i = x; i < x + kBlock; ++i) {
            const QColor c = shot.pixelColor(i, j);
            r += c.redF();
            g += c.greenF();
            b += c.blueF();
            ++n;
        }
    const QColor mean = QColor::fromRgbF(float(r / n), float(g / n), float(b / n));
    const double chroma = std::max({r, g, b}) / n - std::min({r, g, b}) / n;
    return {chroma >= kMinChroma ? mean.hsvHueF() * 360.0 : -1, mean};
}

double apart(double a, double b)
{
    const double d = std::fmod(std::abs(a - b), 360.0);
    return std::min(d, 360 - d);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    const bool absent = argc == 5 && QByteArray(argv[4]) == "absent";
    if (argc != 4 && !absent) {
        std::fprintf(stderr, "usage: interior-probe FILE X Y [absent]\n");
        return 2;
    }
    const int x = std::atoi(argv[2]);
    const int y = std::atoi(argv[3]);
    // the palette the notch computes for the first demo track's cover
    const auto& track = NowPlaying::demoTracks()[0];
    const Palette palette(
        PaletteEngine::extract(NowPlaying::demoArtwork(0, track.hues), NowPlaying::demoKey(track)));
    const Lab::Rgb deep = palette.spec.deep[0].sRGB();
    const double want =
        QColor::fromRgbF(float(deep.r), float(deep.g), float(deep.b)).hsvHueF() * 360;

    const QDeadlineTimer deadline(absent ? 0 : 30000); // a bound only: it ends once the hue shows
    QImage shot;
    Seen seen;
    const auto matches = [&] {
        shot = app.primaryScreen()->grabWindow(0).toImage();
        seen = look(shot, x, y);
        return seen.hue >= 0 && apart(seen.hue, want) <= kTolerance;
    };
    if (absent)
        QThread::msleep(1500); // the opening's last frames
    while (!deadline.hasExpired()) {
        // seen twice, the second time after the opening and any bloom have settled
        if (matches()) {
            QThread::msleep(1500);
            if (matches())
                break;
        }
        QThread::msleep(100);
    }
    if (absent)
        matches();
    shot.save(QString::fromLocal8Bit(argv[1]));
    std::printf("interior-probe: deep[0] hue %.0f, block hue %.0f (%s), tolerance %.0f\n", want,
                seen.hue, qPrintable(seen.mean.name()), kTolerance);
    const bool match = seen.hue >= 0 && apart(seen.hue, want) <= kTolerance;
    return match != absent ? 0 : 1;
}
