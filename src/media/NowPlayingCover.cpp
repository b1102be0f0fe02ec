// NowPlaying: the covers (a local file, an https address, the played file's
// own tags, else the catalogue search) and opening the player application.
#include "base/Log.h"
#include "media/CoverLookup.h"
#include "media/NowPlaying.h"
#include "pills/TovoPills.h"
#include "platform/HttpClient.h"
#include "platform/dbus/MediaPlayers.h"
#include "platform/files/DesktopEntry.h"
#include "platform/modules/EmbeddedCover.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr qint64 kMaxCover = 10 * 1024 * 1024; // bytes
constexpr int kCoverSide = 600;                // points, the largest slot's need
constexpr double kLookupTimeout = 5;           // seconds
constexpr double kNoPlayerSeconds = 5;

// Decodes at most a 600 px cover; a null image for anything else.
QImage decode(QIODevice* device)
{
    QImageReader reader(device);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kCoverSide || size.height() > kCoverSide))
        reader.setScaledSize(size.scaled(kCoverSide, kCoverSide, Qt::KeepAspectRatio));
    QImage image = reader.read();
    if (!image.isNull() && (image.width() > kCoverSide || image.height() > kCoverSide))
        image = image.scaled(kCoverSide, kCoverSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image;
}

QImage readLocal(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxCover)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return decode(&file);
}

QImage readTags(const QString& path)
{
    QByteArray bytes = EmbeddedCover::shared().picture(path, kMaxCover);
    if (bytes.isEmpty())
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return decode(&buffer);
}

// The path of a file on this computer; empty for any other address, a file
// on another host included.
QString localPath(const QString& address)
{
    const QUrl url(address);
    if (!url.isLocalFile() || (!url.host().isEmpty() && url.host() != QLatin1String("localhost")))
        return {};
    const QString path = url.toLocalFile();
    return path.startsWith(QLatin1Char('/')) ? path : QString();
}

} // namespace

void NowPlaying::fetchCover(const PlayerTrack& track)
{
    const QString key = m_trackKey;
    const QUrl art(track.artUrl);
    if (art.scheme() == QLatin1String("https")) {
        fetchImage(art, key);
        return;
    }
    // the player's cover file, else the picture in the tags of the file it plays
    const QString artFile = localPath(track.artUrl);
    const QString played = localPath(track.url);
    // a cover address of any other scheme is not searched for
    const bool search = track.artUrl.isEmpty() && !track.title.isEmpty();
    if (artFile.isEmpty() && played.isEmpty()) {
        if (search)
            lookUp(track, key);
        return;
    }
    QtConcurrent::run([artFile, played] {
        QImage image = artFile.isEmpty() ? QImage() : readLocal(artFile);
        if (image.isNull() && !played.isEmpty()) {
            image = readTags(played);
            if (!image.isNull())
                Log::line("[media]", QStringLiteral("cover: from the played file's tags"));
        }
        return image;
    }).then(this, [this, key, search, track](const QImage& image) {
        if (!image.isNull())
            setCover(image, key);
        else if (search && key == m_trackKey)
            lookUp(track, key);
    });
}

void NowPlaying::fetchImage(const QUrl& url, const QString& key)
{
    HttpClient& client = http ? *http : HttpClient::shared();
    client.get({.url = url, .maxBytes = kMaxCover}, this, [this, key](const HttpReply& r) {
        if (!r.ok())
            return;
        QtConcurrent::run([body = r.body] {
            QBuffer buffer;
            buffer.setData(body);
            buffer.open(QIODevice::ReadOnly);
            return decode(&buffer);
        }).then(this, [this, key](const QImage& image) { setCover(image, key); });
    });
}

void NowPlaying::lookUp(const PlayerTrack& track, const QString& key)
{
    const QUrl base = CoverLookup::searchBase();
    if (base.scheme() != QLatin1String("https"))
        return;
    HttpClient& client = http ? *http : HttpClient::shared();
    Log::line("[media]", QStringLiteral("cover: catalogue search"));
    const QString title = track.title;
    const QString artist = track.artist;
    client.get({.url = CoverLookup::searchUrl(base, title + QLatin1Char(' ') + artist,
                                              CoverLookup::country()),
                .timeout = kLookupTimeout,
                .maxBytes = 1024 * 1024},
               this, [this, key, title, artist](const HttpReply& r) {
                   if (!r.ok() || key != m_trackKey)
                       return;
                   const std::optional<QUrl> cover =
                       CoverLookup::choose(CoverLookup::decode(r.body), title, artist);
                   if (cover && cover->scheme() == QLatin1String("https"))
                       fetchImage(*cover, key);
               });
}

namespace {

// The program a desktop entry starts, without its field codes.
bool launchEntry(const QString& entry)
{
    const QString file =
        entry.endsWith(QLatin1String(".desktop")) ? entry : entry + QStringLiteral(".desktop");
    const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, file);
    if (path.isEmpty())
        return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QString exec;
    bool main = false;
    while (!f.atEnd() && exec.isEmpty()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            main = line == QLatin1String("[Desktop Entry]");
        else if (main && line.startsWith(QLatin1String("Exec=")))
            exec = line.mid(5);
    }
    QStringList args = QProcess::splitCommand(exec);
    args.erase(std::remove_if(args.begin(), args.end(),
                              [](const QString& a) { return a.size() == 2 && a.startsWith('%'); }),
               args.end());
    if (args.isEmpty())
        return false;
    const QString program = args.takeFirst();
    return QProcess::startDetached(program, args);
}

} // namespace

void NowPlaying::launchMusicPlayer()
{
    if (const QString entry = DesktopEntry::musicPlayer(); !entry.isEmpty() && launchEntry(entry))
        return;
    Log::line("[media]", QStringLiteral("open player: no music player runs"));
    const NotePill pill{.id = QStringLiteral("music.none"),
                        .title = QStringLiteral("No music player runs"),
                        .line = QStringLiteral("Install one, then click again"),
                        .symbol = QStringLiteral("music.note"),
                        .rank = 1,
                        .keepText = true};
    if (offer)
        offer(pill, kNoPlayerSeconds);
    else
        TovoPills::shared().offer(PillContent{pill}, kNoPlayerSeconds);
}

void NowPlaying::raiseOrLaunch(const QString& player)
{
    const auto launch = [player](const QString& entry) {
        if (launchEntry(entry.isEmpty() ? player : entry))
            return;
        Log::line("[media]", QStringLiteral("open player: no application for ") + player);
    };
    if (!m_players || !m_players->players().contains(player)) {
        launch(player);
        return;
    }
    m_players->raise(player, [launch](bool raised, const QString& entry) {
        if (!raised)
            launch(entry);
    });
}
