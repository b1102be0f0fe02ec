// What this computer does with messages the receiver took: pairing requests
// and answers, received files and clips, the user's accept, and the notices.
#include "Desk/nearby/Nearby.h"
#include "Desk/nearby/NearbySender.h"
#include "base/Log.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLongestClip = 30; // seconds a recording can last

// The whole seconds a clip is announced with: at least 1.
int wholeSeconds(double seconds)
{
    // a header's value may be anything a peer writes
    const double kept = std::isfinite(seconds) ? std::clamp(seconds, 0.0, kLongestClip) : 0;
    return std::max(1, int(std::round(kept)));
}

NotePill note(const QString& id, const QString& title, const QString& line, const QString& symbol,
              const NotePill::Action& action, int rank)
{
    return NotePill{.id = id,
                    .title = title,
                    .line = line,
                    .symbol = symbol,
                    .action = action,
                    .rank = rank,
                    .keepText = true};
}

const QString kPairedLine =
    QStringLiteral("Drop files at the screen's edge, or All → Around you → Nearby to talk");
const QString kNotHeard = QStringLiteral("Its notch will say so when it's back on the network");

} // namespace

void Nearby::incoming(const NearbyRules::Header& header, const QHostAddress& from)
{
    const QString& id = header.from;
    if (header.kind == QLatin1String("pair")) {
        if (header.token.isEmpty())
            return;
        // a request can never replace a pair: the user forgets it first
        if (m_paired.contains(id)) {
            logLine("[nearby]", QStringLiteral("pairing request from a paired id ignored"));
            return;
        }
        QMap<QString, QString> asking = m_asking;
        asking.insert(id, header.name);
        m_askingTokens.insert(id, header.token);
        m_askingFrom.insert(id, from);
        m_askingOrder.removeAll(id);
        m_askingOrder << id;
        while (m_askingOrder.size() > maxAsking) {
            const QString oldest = m_askingOrder.takeFirst();
            asking.remove(oldest);
            m_askingTokens.remove(oldest);
            m_askingFrom.remove(oldest);
        }
        setAsking(asking);
        offer(note(QStringLiteral("nearby.pair"), header.name + QStringLiteral(" wants to pair"),
                   QStringLiteral("Tap to accept · then files and voice messages can come from it"),
                   QStringLiteral("laptopcomputer.and.arrow.down"),
                   NotePill::Action::nearbyAccept(id), 2),
              30);
        return;
    }
    if (header.kind != QLatin1String("pairOK"))
        return;
    const auto proposal = m_proposed.constFind(id);
    if (proposal == m_proposed.constEnd() || *proposal != header.token)
        return;
    m_proposed.remove(id);
    NearbyRules::PairTable paired = m_paired;
    paired.insert(id, {header.name, header.token});
    setPaired(paired);
    writePaired();
    say(QStringLiteral("Paired with ") + header.name, kPairedLine);
}

void Nearby::received(const NearbyRules::Header& header, const QString& location)
{
    if (header.kind == QLatin1String("clip")) {
        offer(note(QStringLiteral("nearby.clip"),
                   QStringLiteral("Voice message from %1 · %2 s")
                       .arg(header.name)
                       .arg(wholeSeconds(header.seconds)),
                   QStringLiteral("Tap to play"), QStringLiteral("waveform"),
                   NotePill::Action::playClip(location), 2),
              30);
        return;
    }
    offer(note(QStringLiteral("nearby.file"),
               QFileInfo(location).fileName() + QStringLiteral(" from ") + header.name,
               QStringLiteral("In Downloads › Ombry · tap to show"),
               QStringLiteral("arrow.down.doc"), NotePill::Action::reveal(location), 2),
          15);
}

void Nearby::accept(const QString& id)
{
    if (!m_asking.contains(id) || !m_askingTokens.contains(id))
        return;
    const Owed owed{.name = m_asking.value(id),
                    .token = m_askingTokens.value(id),
                    .from = m_askingFrom.value(id),
                    .at = now()};
    dropAsking(id);
    NearbyRules::PairTable paired = m_paired;
    paired.insert(id, {owed.name, owed.token});
    setPaired(paired);
    writePaired();
    m_owed.remove(id);
    for (const Peer& peer : m_peers)
        if (peer.id == id && peer.endpoint && sameHost(peer.endpoint->address, owed.from))
            return sendPairOK(id, owed, *peer.endpoint, true);
    // the answer waits until the asker is back at the address it asked from
    m_owed.insert(id, owed);
    say(QStringLiteral("Paired with ") + owed.name, kNotHeard);
}

void Nearby::say(const QString& title, const QString& line)
{
    offer(note(QStringLiteral("nearby"), title, line, QStringLiteral("laptopcomputer"),
               NotePill::Action::of(NotePill::Action::Kind::none), 1),
          6);
}

void Nearby::dropAsking(const QString& id)
{
    QMap<QString, QString> asking = m_asking;
    asking.remove(id);
    m_askingTokens.remove(id);
    m_askingFrom.remove(id);
    m_askingOrder.removeAll(id);
    setAsking(asking);
}

bool Nearby::sameHost(QHostAddress a, QHostAddress b)
{
    // a dual-stack listener sees IPv4 peers as mapped IPv6; scopes name one link two ways
    a.setScopeId({});
    b.setScopeId({});
    return a.isEqual(b, QHostAddress::ConvertV4MappedToIPv4);
}

void Nearby::sendPairOK(const QString& id, const Owed& owed, const NearbyEndpoint& to, bool first)
{
    NearbyRules::Header answer = header(QStringLiteral("pairOK"));
    answer.token = owed.token;
    NearbySender::send(
        answer, std::nullopt, to,
        [relay = m_relay, self = this, id, owed, first](bool taken) {
            relay->post([self, id, owed, first, taken] {
                if (!first) {
                    logLine("[nearby]", taken ? QStringLiteral("late answer taken")
                                              : QStringLiteral("late answer not taken"));
                    return;
                }
                // one more try when the asker next shows up, if the pair still stands
                if (!taken && self->m_paired.contains(id))
                    self->m_owed.insert(id, owed);
                self->say(QStringLiteral("Paired with ") + owed.name,
                          taken ? QString() : kNotHeard);
            });
        },
        m_setup.limits);
}

void Nearby::payOwed()
{
    const double t = now();
    for (auto it = m_owed.begin(); it != m_owed.end();) {
        if (t - it->at > owedFor) {
            it = m_owed.erase(it);
            continue;
        }
        const auto peer = std::find_if(m_peers.cbegin(), m_peers.cend(), [&](const Peer& p) {
            return p.id == it.key() && p.endpoint && sameHost(p.endpoint->address, it->from);
        });
        if (peer == m_peers.cend()) {
            ++it;
            continue;
        }
        const QString id = it.key();
        const Owed owed = *it;
        it = m_owed.erase(it);
        sendPairOK(id, owed, *peer->endpoint, false);
    }
}
