// A media player of the test's own on the session bus, playing one track
// whose cover is a red square it writes itself:
//   mpris-player NAME TITLE ARTIST COVER.png
#include "fakes/FakeMprisPlayer.h"

#include <QCoreApplication>
#include <QImage>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: mpris-player NAME TITLE ARTIST COVER.png\n");
        return 2;
    }
    const QString cover = QString::fromLocal8Bit(argv[4]);
    QImage red(300, 300, QImage::Format_RGB32);
    red.fill(QColor(220, 20, 20));
    if (!red.save(cover)) {
        std::fprintf(stderr, "mpris-player: cannot write %s\n", argv[4]);
        return 1;
    }
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    FakeMprisPlayer player(address, QString::fromLocal8Bit(argv[1]),
                           {.title = QString::fromLocal8Bit(argv[2]),
                            .artist = QString::fromLocal8Bit(argv[3]),
                            .lengthUs = 200'000'000,
                            .positionUs = 10'000'000,
                            .artUrl = QUrl::fromLocalFile(cover).toString()});
    if (!player.registered()) {
        std::fprintf(stderr, "mpris-player: no session bus at %s\n", qPrintable(address));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
