// Now playing against small media players of the test's own on a private
// session bus, and covers from a loopback https server.
#include "TestPrint.h"
#include "base/Defaults.h"
#include "fakes/FakeMprisPlayer.h"
#include "fakes/PrivateBus.h"
#include "history/WeekLog.h"
#include "media/NowPlaying.h"
#include "platform/HttpClient.h"
#include "platform/dbus/MediaPlayers.h"
#include "support/TaggedAudio.h"
#include "support/TlsServer.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

template <typename F> bool waitFor(F done)
{
    const QDeadlineTimer deadline(30000); // a bound only
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QByteArray png(const QColor& colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class NowPlayingPlayers : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_daemon.start()) << "dbus-daemon";
        m_bus = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(m_daemon.address(), QStringLiteral("model")));
        ASSERT_TRUE(m_bus->isConnected());
    }
    void TearDown() override
    {
        model.reset();
        players.clear();
        m_bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("model"));
    }
    FakeMprisPlayer& add(const QString& name, const FakeMprisPlayer::Track& t)
    {
        players.push_back(std::make_unique<FakeMprisPlayer>(m_daemon.address(), name, t));
        return *players.back();
    }
    NowPlaying& watch()
    {
        model = std::make_unique<NowPlaying>(MediaPlayers::createOnBus(*m_bus));
        return *model;
    }
    // The track one query of `player` gives; none when it gives none.
    std::optional<PlayerTrack> ask(MediaPlayers& from, const QString& player)
    {
        std::optional<QList<PlayerTrack>> got;
        from.query({player}, [&got](const QList<PlayerTrack>& tracks) { got = tracks; });
        if (!waitFor([&got] { return got.has_value(); }) || got->isEmpty())
            return std::nullopt;
        return got->first();
    }

    PrivateBusDaemon m_daemon;
    std::unique_ptr<QDBusConnection> m_bus;
    std::vector<std::unique_ptr<FakeMprisPlayer>> players;
    std::unique_ptr<NowPlaying> model;
};

TEST_F(NowPlayingPlayers, APlayersTrackReachesTheModelAndItsCommandsReachThePlayer)
{
    FakeMprisPlayer& vlc = add(QStringLiteral("vlc"), {.title = QStringLiteral("Night Drive"),
                                                       .artist = QStringLiteral("Lumen Coast"),
                                                       .lengthUs = 200'000'000,
                                                       .positionUs = 42'000'000});
    NowPlaying& np = watch();
    ASSERT_TRUE(waitFor([&] { return np.title() == QStringLiteral("Night Drive"); }));
    EXPECT_EQ(np.source(), NowPlaying::Source::music);
    EXPECT_EQ(np.artist(), QStringLiteral("Lumen Coast")) << "the first artist only";
    EXPECT_TRUE(np.isPlaying());
    EXPECT_EQ(np.duration(), 200.0);
    EXPECT_EQ(np.position(), 42.0);
    EXPECT_EQ(np.trackKey(), QStringLiteral("Music|Night Drive|Lumen Coast"));

    np.playPause();
    np.send(QStringLiteral("next track"), 0.25);
    np.seek(50);
    ASSERT_TRUE(waitFor([&] { return vlc.calls().size() >= 3; }));
    EXPECT_EQ(vlc.calls().mid(0, 3),
              (QStringList{QStringLiteral("PlayPause"), QStringLiteral("Next"),
                           QStringLiteral("SetPosition /org/ombry/track/1 50000000")}));
    np.seek(900); // past the end: the track's length
    EXPECT_EQ(np.position(), 200.0);
    ASSERT_TRUE(waitFor([&] { return vlc.calls().size() >= 4; }));
    EXPECT_EQ(vlc.calls().at(3), QStringLiteral("SetPosition /org/ombry/track/1 200000000"));

    vlc.change([](FakeMprisPlayer::Track& t) {
        t.playing = false;
        t.title = QStringLiteral("Paper Satellites");
    });
    ASSERT_TRUE(waitFor([&] { return np.title() == QStringLiteral("Paper Satellites"); }))
        << "a change notice reads the player again";
    EXPECT_FALSE(np.isPlaying());
}

TEST_F(NowPlayingPlayers, ANewTrackCountsOneSongForItsArtist)
{
    auto settings = Defaults::inMemory();
    WeekLog week(settings.get());
    FakeMprisPlayer& vlc = add(QStringLiteral("vlc"), {.title = QStringLiteral("Night Drive"),
                                                       .artist = QStringLiteral("Lumen Coast")});
    NowPlaying& np = watch();
    np.week = &week; // before the players' first answer, which comes on the event loop
    ASSERT_TRUE(waitFor([&] { return np.title() == QStringLiteral("Night Drive"); }));
    EXPECT_EQ(week.stats().songs, 1);

    // the same track paused, and its player gone and back: still one song
    vlc.change([](FakeMprisPlayer::Track& t) { t.playing = false; });
    ASSERT_TRUE(waitFor([&] { return !np.isPlaying(); }));
    vlc.leave();
    ASSERT_TRUE(waitFor([&] { return !np.source(); }));
    FakeMprisPlayer& back = add(QStringLiteral("vlc2"), {.title = QStringLiteral("Night Drive"),
                                                         .artist = QStringLiteral("Lumen Coast")});
    ASSERT_TRUE(waitFor([&] { return np.title() == QStringLiteral("Night Drive"); }));
    EXPECT_EQ(week.stats().songs, 1);

    back.change([](FakeMprisPlayer::Track& t) { t.title = QStringLiteral("Paper Satellites"); });
    ASSERT_TRUE(waitFor([&] { return np.title() == QStringLiteral("Paper Satellites"); }));
    EXPECT_EQ(week.stats().songs, 2);
    EXPECT_EQ(week.stats().artists, (QMap<QString, int>{{QStringLiteral("Lumen Coast"), 2}}));
}

TEST_F(NowPlayingPlayers, SpotifyIsItsOwnSourceAndALeavingPlayerLeavesNothing)
{
    add(QStringLiteral("amberol"),
        {.title = QStringLiteral("Local"), .artist = QStringLiteral("A")});
    NowPlaying& np = watch();
    ASSERT_TRUE(waitFor([&] { return np.title() == QStringLiteral("Local"); }));
    FakeMprisPlayer& spotify = add(QStringLiteral("spotify"), {.title = QStringLiteral("Streamed"),
                                                               .artist = QStringLiteral("B")});
    ASSERT_TRUE(waitFor([&] { return np.source() == NowPlaying::Source::spotify; }));
    EXPECT_EQ(np.title(), QStringLiteral("Streamed"));

    players.front()->leave();
    spotify.leave();
    ASSERT_TRUE(waitFor([&] { return !np.source(); }));
    EXPECT_TRUE(np.trackKey().isEmpty());
    EXPECT_FALSE(np.isPlaying());
}

TEST_F(NowPlayingPlayers, AnAnswerOfWrongTypesIsIgnored)
{
    add(QStringLiteral("broken"), {.title = QStringLiteral("X"), .wrongTypes = true});
    add(QStringLiteral("zz"),
        {.title = QStringLiteral("Fine"), .artist = QStringLiteral("C"), .playing = false});
    NowPlaying& np = watch();
    ASSERT_TRUE(waitFor([&] { return np.title() == QStringLiteral("Fine"); }));
    EXPECT_EQ(np.source(), NowPlaying::Source::music);
    EXPECT_FALSE(np.isPlaying());
}

TEST_F(NowPlayingPlayers, TenMegabyteTextsAreCutToWholeClustersWhereTheyAreRead)
{
    // two clusters in four code units: one of two code points, one of a
    // surrogate pair, so that a cut by code units would split one of them
    const QString pair = QString::fromUtf8("e\u0301\U0001F3B5");
    // one cluster of 21 code units: the code units bind before the count
    const QString heavy = QStringLiteral("a") + QString(20, QChar(0x0301));
    const auto tenMegabytes = [](const QString& unit) {
        return unit.repeated(10'000'000 / unit.toUtf8().size());
    };
    add(QStringLiteral("flood"), {.title = tenMegabytes(pair), .artist = tenMegabytes(heavy)});
    NowPlaying& np = watch();
    ASSERT_TRUE(waitFor([&] { return np.source().has_value(); }));
    // compared whole but never printed: a failure would print megabytes
    EXPECT_TRUE(np.title() == pair.repeated(MprisRead::textGraphemes / 2))
        << np.title().size() << " code units";
    EXPECT_TRUE(np.artist() == heavy.repeated(MprisRead::textUnits / heavy.size()))
        << np.artist().size() << " code units";
}

TEST_F(NowPlayingPlayers, CoversFromAFileAnHttpsAddressAndTheSearch)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cover.png"));
    QImage(700, 700, QImage::Format_RGB32).save(file);
    TlsServer server;
    HttpClient client(server.identity().clientTrust());
    server.answer("/art.png", {.body = png(Qt::red)});
    server.answer("/big/600x600bb.png", {.body = png(Qt::blue)});
    server.fallback = [&server](const QByteArray& path) -> TlsServer::Answer {
        if (!path.startsWith("/search?"))
            return {.status = 404};
        const QByteArray art = server.url(QStringLiteral("/big/100x100bb.png")).toEncoded();
        const QByteArray other =
            R"js({"trackName":"Other","artistName":"D","artworkUrl100":"x"})js";
        const QByteArray hit =
            R"js({"trackName":"Searched (Live)","artistName":"D","artworkUrl100":")js" + art +
            "\"}";
        return {.body = "{\"results\":[" + other + "," + hit + "]}"};
    };
    Defaults::standard().set(QStringLiteral("music.coverSearch"),
                             server.url(QStringLiteral("/search")).toString());

    FakeMprisPlayer& p =
        add(QStringLiteral("vlc"), {.title = QStringLiteral("Local"),
                                    .artist = QStringLiteral("D"),
                                    .artUrl = QUrl::fromLocalFile(file).toString()});
    NowPlaying& np = watch();
    np.http = &client;
    ASSERT_TRUE(waitFor([&] { return !np.artwork().isNull(); }));
    EXPECT_EQ(np.artwork().width(), 600) << "covers are scaled to 600 px at most";
    const QUuid first = np.artworkID();

    p.change([&server](FakeMprisPlayer::Track& t) {
        t.title = QStringLiteral("Remote");
        t.artUrl = server.url(QStringLiteral("/art.png")).toString();
    });
    ASSERT_TRUE(waitFor([&] {
        return !np.artwork().isNull() && np.artworkID() != first &&
               np.title() == QStringLiteral("Remote");
    }));
    EXPECT_EQ(np.artwork().pixelColor(5, 5), QColor(Qt::red));

    const QUuid second = np.artworkID();
    p.change([](FakeMprisPlayer::Track& t) {
        t.title = QStringLiteral("Searched");
        t.artUrl.clear();
    });
    ASSERT_TRUE(waitFor([&] {
        return np.artworkID() != second && !np.artwork().isNull() &&
               np.title() == QStringLiteral("Searched");
    }));
    EXPECT_EQ(np.artwork().pixelColor(5, 5), QColor(Qt::blue));
    const auto asked = std::find_if(server.requests.begin(), server.requests.end(),
                                    [](const QByteArray& r) { return r.contains("/search?"); });
    ASSERT_NE(asked, server.requests.end());
    EXPECT_TRUE(asked->startsWith("GET /search?term=Searched%20D&media=music&entity=song&"))
        << asked->toStdString() << ": the term is the title, a blank, then the artist";

    p.change([](FakeMprisPlayer::Track& t) {
        t.title = QStringLiteral("Plain");
        t.artUrl = QStringLiteral("ftp://127.0.0.1/a.png");
    });
    ASSERT_TRUE(waitFor([&] { return np.title() == QStringLiteral("Plain"); }));
    EXPECT_TRUE(np.artwork().isNull()) << "another scheme is not fetched";
}

TEST_F(NowPlayingPlayers, ThePlayedFilesOwnCoverComesBeforeTheSearch)
{
    QTemporaryDir dir;
    const auto mp3 = [&dir](const QString& name, const QList<TaggedAudio::Picture>& pictures) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(TaggedAudio::mp3(pictures));
        return QUrl::fromLocalFile(f.fileName()).toString();
    };
    TlsServer server;
    HttpClient client(server.identity().clientTrust());
    server.answer("/big/600x600bb.png", {.body = png(Qt::blue)});
    server.fallback = [&server](const QByteArray& path) -> TlsServer::Answer {
        if (!path.startsWith("/search?"))
            return {.status = 404};
        const QByteArray art = server.url(QStringLiteral("/big/100x100bb.png")).toEncoded();
        return {.body =
                    R"js({"results":[{"trackName":"Bare","artistName":"E","artworkUrl100":")js" +
                    art + "\"}]}"};
    };
    Defaults::standard().set(QStringLiteral("music.coverSearch"),
                             server.url(QStringLiteral("/search")).toString());

    FakeMprisPlayer& p = add(QStringLiteral("mpv"),
                             {.title = QStringLiteral("Tagged"),
                              .artist = QStringLiteral("E"),
                              .url = mp3(QStringLiteral("tagged.mp3"), {{.data = png(Qt::red)}})});
    NowPlaying& np = watch();
    np.http = &client;
    ASSERT_TRUE(waitFor([&] { return !np.artwork().isNull(); }));
    EXPECT_EQ(np.artwork().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_TRUE(server.requests.isEmpty()) << "the catalogue was asked";

    // a file without a picture goes on to the search
    const QUuid tagged = np.artworkID();
    p.change([&](FakeMprisPlayer::Track& t) {
        t.title = QStringLiteral("Bare");
        t.url = mp3(QStringLiteral("bare.mp3"), {});
    });
    ASSERT_TRUE(waitFor([&] {
        return np.title() == QStringLiteral("Bare") && np.artworkID() != tagged &&
               !np.artwork().isNull();
    }));
    EXPECT_EQ(np.artwork().pixelColor(5, 5), QColor(Qt::blue));
}

TEST_F(NowPlayingPlayers, APositionJustBelowZeroAfterALoopIsTheStart)
{
    struct Row
    {
        const char* name;
        qlonglong us;
        std::optional<double> want;
    };
    const Row rows[] = {
        {.name = "looped", .us = -334'049, .want = 0.0},
        {.name = "a_second_below", .us = -1'000'000, .want = 0.0},
        {.name = "further_below_is_unknown", .us = -1'000'001, .want = std::nullopt},
        {.name = "at_the_start", .us = 0, .want = 0.0},
        {.name = "into_the_track", .us = 42'500'000, .want = 42.5},
    };
    FakeMprisPlayer& mpv = add(QStringLiteral("mpv"), {.title = QStringLiteral("Loop")});
    const std::unique_ptr<MediaPlayers> players = MediaPlayers::createOnBus(*m_bus);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        mpv.change([&r](FakeMprisPlayer::Track& t) { t.positionUs = r.us; });
        const std::optional<PlayerTrack> t = ask(*players, QStringLiteral("mpv"));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->position, r.want);
    }
}

TEST_F(NowPlayingPlayers, APlayerUnderTwoNamesIsOnePlayerAskedOnce)
{
    FakeMprisPlayer& vlc =
        add(QStringLiteral("vlc.instance4242"),
            {.title = QStringLiteral("Night Drive"), .artist = QStringLiteral("Lumen Coast")});
    const std::unique_ptr<MediaPlayers> players = MediaPlayers::createOnBus(*m_bus);
    const auto are = [&players](const QStringList& names) {
        return waitFor([&] { return players->players() == names; });
    };
    ASSERT_TRUE(are({QStringLiteral("vlc.instance4242")}));
    ASSERT_TRUE(vlc.alsoAs(QStringLiteral("vlc")));
    ASSERT_TRUE(are({QStringLiteral("vlc")}))
        << players->players().join(' ').toStdString() << ": one player, by its plain name";

    QSignalSpy changed(players.get(), &MediaPlayers::playerChanged);
    vlc.change([](FakeMprisPlayer::Track& t) { t.title = QStringLiteral("Paper Satellites"); });
    ASSERT_TRUE(waitFor([&] { return !changed.isEmpty(); }));
    EXPECT_EQ(changed.first().value(0).toString(), QStringLiteral("vlc"));
    const int before = vlc.reads();
    std::optional<QList<PlayerTrack>> got;
    players->query(players->players(), [&got](const QList<PlayerTrack>& t) { got = t; });
    ASSERT_TRUE(waitFor([&] { return got.has_value(); }));
    EXPECT_EQ(got->size(), 1);
    EXPECT_EQ(vlc.reads() - before, 1) << "the connection is asked once";

    // with its plain name gone, it plays on under the other
    vlc.leaveName(QStringLiteral("vlc"));
    EXPECT_TRUE(are({QStringLiteral("vlc.instance4242")}));
}

} // namespace
