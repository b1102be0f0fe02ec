// The operations that act on one other computer: asking it to pair,
// forgetting it, and sending it files and voice clips.
#include "Desk/nearby/Nearby.h"
#include "Desk/nearby/NearbySender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtConcurrent>

namespace {

const QString kOffline = QStringLiteral("That computer isn't on the network");

} // namespace

NearbyRules::Header Nearby::header(const QString& kind)
{
    return NearbyRules::Header{.kind = kind, .from = myID(), .name = myName()};
}

std::optional<std::pair<QStringList, NearbyEndpoint>> Nearby::reachable(const QString& id) const
{
    const auto pair = m_paired.constFind(id);
    if (pair == m_paired.constEnd() || pair->size() != 2)
        return std::nullopt;
    const auto peer =
        std::find_if(m_peers.cbegin(), m_peers.cend(), [&](const Peer& p) { return p.id == id; });
    if (peer == m_peers.cend() || !peer->endpoint)
        return std::nullopt;
    return std::pair{*pair, *peer->endpoint};
}

void Nearby::pair(const QString& id)
{
    const auto peer =
        std::find_if(m_peers.cbegin(), m_peers.cend(), [&](const Peer& p) { return p.id == id; });
    if (peer == m_peers.cend() || !peer->endpoint)
        return;
    NearbyRules::Header request = header(QStringLiteral("pair"));
    request.token = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    m_proposed.insert(id, request.token);
    const QString name = peer->name;
    NearbySender::send(
        request, std::nullopt, *peer->endpoint,
        [relay = m_relay, self = this, name](bool taken) {
            relay->post([self, name, taken] {
                if (taken)
                    self->say(QStringLiteral("Asked ") + name + QStringLiteral(" to pair"),
                              QStringLiteral("Accept on that computer's notch"));
                else
                    self->say(name + QStringLiteral(" didn't answer"),
                              QStringLiteral("Is Ombry open there, with Nearby computers on?"));
            });
        },
        m_setup.limits);
}

void Nearby::forget(const QString& id)
{
    NearbyRules::PairTable paired = m_paired;
    paired.remove(id);
    setPaired(paired);
    writePaired();
    m_owed.remove(id);
}

void Nearby::send(const QStringList& files, const QString& to)
{
    const auto target = reachable(to);
    if (!target)
        return say(kOffline, {});
    const QString name = target->first.at(0);
    NearbyRules::Header file = header(QStringLiteral("file"));
    file.token = target->first.at(1);
    const qsizetype count = files.size();
    say(QStringLiteral("Sending to ") + name + QStringLiteral("…"),
        count == 1 ? QDir(QDir::cleanPath(files.first())).dirName()
                   : QString::number(count) + QStringLiteral(" files"));
    // zipping and streaming never hold up the GUI thread; one file at a time
    QtConcurrent::run([files, file, endpoint = target->second, folders = m_setup.folders,
                       limits = m_setup.limits]() mutable {
        int sent = 0;
        for (const QString& path : files) {
            const std::optional<NearbyFiles::Prepared> item = NearbyFiles::prepare(path, folders);
            if (!item)
                continue;
            file.file = item->name;
            file.size = item->size;
            if (NearbySender::sendAndWait(file, item->path, endpoint, limits))
                ++sent;
            NearbyFiles::discard(*item);
        }
        return sent;
    }).then(this, [this, name, count](int sent) {
        if (sent == count)
            say(QStringLiteral("Sent to ") + name, QStringLiteral("In its Downloads › Ombry"));
        else
            say(QStringLiteral("%1 of %2 sent to ").arg(sent).arg(count) + name,
                QStringLiteral("Is the other computer awake, with Nearby computers on?"));
    });
}

void Nearby::sendClip(const QString& clip, double seconds, const QString& to)
{
    const auto target = reachable(to);
    if (!target) {
        QFile::remove(clip);
        return say(kOffline, {});
    }
    const QString name = target->first.at(0);
    NearbyRules::Header header = this->header(QStringLiteral("clip"));
    header.token = target->first.at(1);
    header.size = QFileInfo(clip).size();
    header.seconds = seconds;
    NearbySender::send(
        header, clip, target->second,
        [relay = m_relay, self = this, clip, name](bool taken) {
            QFile::remove(clip);
            relay->post([self, name, taken] {
                self->say(taken ? QStringLiteral("Sent to ") + name
                                : name + QStringLiteral(" didn't get it"),
                          {});
            });
        },
        m_setup.limits);
}
