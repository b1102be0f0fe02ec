// A media player of the test's own on the session bus, playing one track
// whose cover is a red square it writes itself:
//   mpris-player NAME TITLE ARTIST COVER.png|SONG.mp3
// Given a .mp3 it writes a song with the cover in its tags and names only the
// song, as players of local files do; given a .png it names the cover.
#include "fakes/FakeMprisPlayer.h"
#include "support/TaggedAudio.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: mpris-player NAME TITLE ARTIST COVER.png|SONG.mp3\n");
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[4]);
    const bool song = file.endsWith(QLatin1String(".mp3"));
    const QByteArray red = TaggedAudio::png(QColor(220, 20, 20), 300);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) ||
        out.write(song ? TaggedAudio::mp3({{.data = red}}) : red) < 0 || !out.flush()) {
        std::fprintf(stderr, "mpris-player: cannot write %s\n", argv[4]);
        return 1;
    }
    out.close();
    const QString url = QUrl::fromLocalFile(file).toString();
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    FakeMprisPlayer player(address, QString::fromLocal8Bit(argv[1]),
                           {.title = QString::fromLocal8Bit(argv[2]),
                            .artist = QString::fromLocal8Bit(argv[3]),
                            .lengthUs = 200'000'000,
                            .positionUs = 10'000'000,
                            .artUrl = song ? QString() : url,
                            .url = song ? url : QString()});
    if (!player.registered()) {
        std::fprintf(stderr, "mpris-player: no session bus at %s\n", qPrintable(address));
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
