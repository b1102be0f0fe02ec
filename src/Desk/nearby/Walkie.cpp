#include "Desk/nearby/Walkie.h"

#include "Desk/audio/MicFeed.h"
#include "Desk/nearby/ClipRecorder.h"
#include "Desk/nearby/Nearby.h"
#include "base/Identity.h"
#include "base/Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cstdlib>

namespace {
const QString sinkKey = QStringLiteral("walkie");
} // namespace

Walkie& Walkie::shared()
{
    static Walkie* walkie = new Walkie(
        {
            .add =
                [](const QString& key, bool builtInOnly, Sink sink) {
                    return MicFeed::shared().add(key, builtInOnly, std::move(sink));
                },
            .remove = [](const QString& key) { MicFeed::shared().remove(key); },
            .sendClip = [](const QString& clip, double seconds,
                           const QString& to) { Nearby::shared().sendClip(clip, seconds, to); },
        },
        QCoreApplication::instance());
    return *walkie;
}

Walkie::Walkie(const Services& services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{}

Walkie::~Walkie()
{
    release();
}

QString Walkie::clipFolder()
{
    static const QString folder = [] {
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty())
            runtime = QDir::tempPath();
        const QString base = runtime + QLatin1Char('/') + QLatin1String(Identity::bundleId);
        if (!Paths::ensureDir(base))
            return QString();
        // mkdtemp makes it 0700 and never reuses a name someone else made
        QByteArray pattern = QFile::encodeName(base + QStringLiteral("/talk-XXXXXX"));
        return ::mkdtemp(pattern.data()) ? QFile::decodeName(pattern) : QString();
    }();
    return folder;
}

void Walkie::press(const QString& peer)
{
    if (m_talkingTo)
        return;
    // No microphone permission to ask for here: go on as when granted.
    const QString folder = m_services.folder.isEmpty() ? clipFolder() : m_services.folder;
    if (folder.isEmpty())
        return;
    const QString url = folder + QStringLiteral("/ombry-talk-") +
                        QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                        QStringLiteral(".m4a");
    auto recorder = std::make_unique<ClipRecorder>(url);
    ClipRecorder* target = recorder.get();
    if (!m_services.add(sinkKey, false, [target](const AudioBuffer& b) { target->write(b); }))
        return;
    m_recorder = std::move(recorder);
    setTalkingTo(peer);
}

void Walkie::release()
{
    if (!m_talkingTo || !m_recorder)
        return;
    const QString peer = *m_talkingTo;
    m_services.remove(sinkKey);
    const double seconds = m_recorder->close();
    const QString url = m_recorder->url();
    m_recorder.reset();
    setTalkingTo(std::nullopt);
    if (seconds >= shortest)
        m_services.sendClip(url, seconds, peer);
    else
        QFile::remove(url);
}

void Walkie::setTalkingTo(const std::optional<QString>& peer)
{
    if (m_talkingTo == peer)
        return;
    m_talkingTo = peer;
    emit talkingToChanged();
}
