#include "media/NowPlaying.h"

#include "base/Clock.h"
#include "base/Essentials.h"
#include "base/Guarded.h"
#include "base/Log.h"
#include "base/WorkQueue.h"
#include "history/WeekLog.h"
#include "light/Ambience.h"
#include "notch/NotchMotion.h"
#include "platform/dbus/MediaPlayers.h"
#include "ui/MT.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPollInterval = 20; // seconds
constexpr double kDemoLength = 214;  // seconds

QString spotifyPlayer()
{
    return QStringLiteral("spotify");
}

} // namespace

QString NowPlaying::toRaw(Source source)
{
    switch (source) {
    case Source::spotify:
        return QStringLiteral("Spotify");
    case Source::music:
        return QStringLiteral("Music");
    case Source::demo:
        return QStringLiteral("Demo");
    }
    return {};
}

QString NowPlaying::playerBundle(std::optional<Source> source)
{
    return source == Source::spotify ? QStringLiteral("com.spotify.client")
                                     : QStringLiteral("com.apple.Music");
}

std::optional<double> NowPlaying::parse(const QString& text)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

const std::array<NowPlaying::DemoTrack, 4>& NowPlaying::demoTracks()
{
    static const std::array<DemoTrack, 4> tracks{{
        {QStringLiteral("Night Drive"), QStringLiteral("Lumen Coast"), {0.60, 0.70}},
        {QStringLiteral("Paper Satellites"), QStringLiteral("The Quiet Hours"), {0.07, 0.13}},
        {QStringLiteral("Glasshouse"), QStringLiteral("Mira Vale"), {0.36, 0.46}},
        {QStringLiteral("Low Tide Radio"), QStringLiteral("Okra & Fern"), {0.88, 0.97}},
    }};
    return tracks;
}

QImage NowPlaying::demoArtwork(int index, const std::array<double, 2>& hues)
{
    constexpr int side = 300;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    const QColor a = QColor::fromHsvF(std::clamp(hues[0], 0.0, 1.0), 0.72, 0.88);
    const QColor b = QColor::fromHsvF(std::clamp(hues[1], 0.0, 1.0), 0.85, 0.42);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, side, side);
    ground.setColorAt(0, a);
    ground.setColorAt(1, b);
    p.fillRect(image.rect(), ground);
    // one sun per cover, placed by the index so the four covers differ in shape too
    const QPointF sun(side * (0.3 + 0.13 * (index % 4)), side * (0.62 - 0.08 * (index % 3)));
    QRadialGradient glow(sun, side * 0.34);
    glow.setColorAt(0, QColor::fromHsvF(std::clamp(hues[0], 0.0, 1.0), 0.25, 1.0));
    glow.setColorAt(1, Qt::transparent);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(sun, side * 0.34, side * 0.34);
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRect(QRectF(0, side * 0.78, side, side * 0.22));
    return image;
}

QString NowPlaying::demoKey(const DemoTrack& track)
{
    return QStringLiteral("Demo|") + track.title + QLatin1Char('|') + track.artist;
}

NowPlaying::NowPlaying(QObject* parent)
    : NowPlaying(MT::demo() ? nullptr : MediaPlayers::createSystem(), parent)
{}

NowPlaying::NowPlaying(std::unique_ptr<MediaPlayers> players, QObject* parent)
    : QObject(parent)
    , m_players(std::move(players))
{
    m_poll.setInterval(int(kPollInterval * 1000));
    m_poll.setTimerType(Qt::VeryCoarseTimer); // a safety net; a few seconds late is fine
    connect(&m_poll, &QTimer::timeout, this, [this] { refresh(m_pollExcluding); });
    m_seekWake.setSingleShot(true);
    connect(&m_seekWake, &QTimer::timeout, this, &NowPlaying::wakeSeeks);
    m_seeks.send = [this](double target) {
        if (!m_players || !m_track) {
            m_seeks.complete(Clock::now());
            return;
        }
        m_players->setPosition(*m_track, target, guarded(this, [this](bool) {
            m_seeks.complete(Clock::now());
            wakeSeeks();
        }));
    };
    if (MT::demo()) {
        // on the next turn, so that whoever made the model sees the track arrive
        QTimer::singleShot(0, this, [this] { startDemo(0, true); });
        return;
    }
    if (!m_players)
        return;
    connect(m_players.get(), &MediaPlayers::playersChanged, this, [this] {
        refresh();
        updatePolling(m_pollExcluding);
    });
    connect(m_players.get(), &MediaPlayers::playerChanged, this, [this] { refresh(); });
    refresh();
}

NowPlaying::~NowPlaying() = default;

void NowPlaying::updatePolling(const std::optional<QString>& excluding)
{
    m_pollExcluding = excluding;
    const bool run =
        !MT::demo() && panelOpen && m_isPlaying && m_players && !m_players->players().isEmpty();
    if (run && !m_poll.isActive())
        m_poll.start();
    else if (!run)
        m_poll.stop();
}

void NowPlaying::refresh(const std::optional<QString>& excluding)
{
    if (!m_players || MT::demo() || !Essentials::flag(QStringLiteral("music.on")))
        return;
    m_excluding = excluding;
    if (m_querying) {
        m_again = true;
        return;
    }
    if (motion && motion->active()) {
        if (m_waitingRest)
            return;
        m_waitingRest = true;
        motion->onSettle.push_back(guarded(this, [this] {
            m_waitingRest = false;
            queryNow();
        }));
        return;
    }
    queryNow();
}

void NowPlaying::queryNow()
{
    if (!m_players || m_querying)
        return;
    QStringList ask = m_players->players();
    if (m_excluding)
        ask.removeAll(*m_excluding);
    if (ask.isEmpty()) {
        // no player runs: only a track that came from a player goes away
        if (m_track)
            answered({});
        return;
    }
    m_querying = true;
    const auto heard = guarded(this, [this](const QList<PlayerTrack>& tracks) {
        m_querying = false;
        answered(tracks);
        if (std::exchange(m_again, false))
            refresh(m_excluding);
    });
    m_players->query(ask, heard);
}

void NowPlaying::answered(const QList<PlayerTrack>& tracks)
{
    // spotify by its own name; music is the first other player, a playing one first
    const PlayerTrack* spotify = nullptr;
    const PlayerTrack* music = nullptr;
    for (const PlayerTrack& t : tracks) {
        if (t.player == spotifyPlayer())
            spotify = &t;
        else if (!music || (t.playing && !music->playing))
            music = &t;
    }
    const PlayerTrack* pick = spotify;
    if (!pick || (music && music->playing && !spotify->playing))
        pick = music;
    if (!pick) {
        m_track.reset();
        m_coverFor.clear();
        publish({});
        updatePolling(m_pollExcluding);
        return;
    }
    m_track = std::make_unique<PlayerTrack>(*pick);
    const Source source = pick == spotify ? Source::spotify : Source::music;
    const QString key =
        toRaw(source) + QLatin1Char('|') + pick->title + QLatin1Char('|') + pick->artist;
    const bool sameTrack = key == m_trackKey;
    publish({.source = source,
             .title = pick->title,
             .artist = pick->artist,
             .isPlaying = pick->playing,
             .artwork = sameTrack ? m_artwork : QImage(),
             .trackKey = key,
             .duration = pick->length,
             .position = pick->position,
             .positionAt = pick->positionAt});
    if (m_coverFor != key) {
        m_coverFor = key;
        fetchCover(*pick);
    }
    updatePolling(m_pollExcluding);
}

void NowPlaying::setCover(const QImage& image, const QString& key)
{
    if (key != m_trackKey || image.isNull())
        return;
    m_artwork = image;
    m_artworkID = QUuid::createUuid();
    if (ambience)
        ambience->ingest(m_artwork, m_trackKey);
    emit artworkIDChanged();
    emit changed();
}

void NowPlaying::setIntent(Intent intent)
{
    m_lastIntent = intent;
}

// A track that begins on a real player counts once, even when its player
// goes away and comes back with it; the demo's tracks are nobody's songs.
void NowPlaying::countSong(const Reading& r)
{
    if (!r.source || *r.source == Source::demo || r.trackKey.isEmpty() || r.trackKey == m_counted)
        return;
    m_counted = r.trackKey;
    (week ? *week : WeekLog::shared()).song(r.artist);
}

void NowPlaying::publish(const Reading& r)
{
    const bool source = r.source != m_source;
    const bool playing = r.isPlaying != m_isPlaying;
    const bool track = r.trackKey != m_trackKey;
    const bool cover = r.artwork.cacheKey() != m_artwork.cacheKey();
    m_source = r.source;
    m_title = r.title;
    m_artist = r.artist;
    m_isPlaying = r.isPlaying;
    m_artwork = r.artwork;
    m_trackKey = r.trackKey;
    m_duration = r.duration;
    m_position = r.position;
    m_positionAt = r.positionAt;
    if (cover && !m_artwork.isNull()) {
        m_artworkID = QUuid::createUuid();
        if (ambience)
            ambience->ingest(m_artwork, m_trackKey);
    }
    if (source)
        emit sourceChanged();
    if (playing)
        emit isPlayingChanged();
    if (track)
        emit trackKeyChanged();
    countSong(r);
    if (cover && !m_artwork.isNull())
        emit artworkIDChanged();
    emit positionChanged();
    emit changed();
}

std::optional<double> NowPlaying::position(double at) const
{
    if (!m_position)
        return std::nullopt;
    double p = *m_position;
    if (m_isPlaying)
        p += at - m_positionAt;
    if (m_duration)
        p = std::min(p, *m_duration);
    return p;
}

void NowPlaying::seek(double to)
{
    if (!m_source)
        return;
    double target = std::max(to, 0.0);
    if (m_duration)
        target = std::min(target, *m_duration);
    const double now = Clock::now();
    m_position = target;
    m_positionAt = now;
    emit positionChanged();
    emit changed();
    if (m_source == Source::demo)
        return;
    m_seeks.request(target, now);
    wakeSeeks();
}

void NowPlaying::scrub(double to)
{
    seek(to);
}

void NowPlaying::wakeSeeks()
{
    if (const std::optional<double> wait = m_seeks.wake(Clock::now()))
        m_seekWake.start(std::max(1, int(std::ceil(*wait * 1000))));
}

void NowPlaying::playPause()
{
    send(QStringLiteral("playpause"), 0.25);
}

void NowPlaying::send(const QString& command, double recheck)
{
    if (m_source == Source::demo) {
        const int n = int(demoTracks().size());
        if (command == QLatin1String("next track"))
            startDemo((m_demoIndex + 1) % n, m_isPlaying);
        else if (command == QLatin1String("previous track"))
            startDemo((m_demoIndex + n - 1) % n, m_isPlaying);
        else if (command == QLatin1String("playpause"))
            startDemo(m_demoIndex, !m_isPlaying);
        return;
    }
    if (!m_players || !m_track)
        return;
    const std::optional<MediaPlayers::Command> c =
        command == QLatin1String("next track")       ? MediaPlayers::Command::next
        : command == QLatin1String("previous track") ? MediaPlayers::Command::previous
        : command == QLatin1String("playpause")      ? MediaPlayers::Command::playPause
                                                     : std::optional<MediaPlayers::Command>();
    if (!c)
        return;
    m_players->command(m_track->player, *c);
    WorkQueue::main().after(recheck, this, [this] { refresh(); });
}

void NowPlaying::startDemo(int index, bool playing)
{
    const DemoTrack& t = demoTracks()[std::size_t(index)];
    const bool same = index == m_demoIndex;
    const double now = Clock::now();
    const std::optional<double> at = same ? position(now) : std::optional<double>(48);
    m_demoIndex = index;
    publish({.source = Source::demo,
             .title = t.title,
             .artist = t.artist,
             .isPlaying = playing,
             .artwork = same ? m_artwork : demoArtwork(index, t.hues),
             .trackKey = demoKey(t),
             .duration = kDemoLength,
             .position = at,
             .positionAt = now});
}

void NowPlaying::openPlayer()
{
    if (MT::demo() || m_source == Source::demo)
        return;
    const bool spotify = playerBundle(m_source) == QLatin1String("com.spotify.client");
    if (spotify) {
        raiseOrLaunch(spotifyPlayer());
        return;
    }
    if (m_track && m_track->player != spotifyPlayer()) {
        raiseOrLaunch(m_track->player);
        return;
    }
    launchMusicPlayer();
}
