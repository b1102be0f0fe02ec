#include "Desk/nearby/NearbyReceiver.h"

#include "Desk/nearby/NearbySender.h"
#include "base/Log.h"

#include <QTcpSocket>
#include <QTimer>

#include <unistd.h>

#include <cerrno>

namespace {

// The whole piece, or false.
bool writeAll(int fd, const QByteArray& piece)
{
    qsizetype done = 0;
    while (done < piece.size()) {
        const ssize_t n = ::write(fd, piece.constData() + done, std::size_t(piece.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

void NearbyTrust::set(const NearbyRules::PairTable& table)
{
    const std::lock_guard guard(m_lock);
    m_table = table;
}

bool NearbyTrust::trusted(const NearbyRules::Header& header) const
{
    const std::lock_guard guard(m_lock);
    return NearbyRules::trusted(header, m_table);
}

NearbyReceiver::NearbyReceiver(QTcpSocket* socket, std::shared_ptr<const Setup> setup,
                               QObject* parent)
    : QObject(parent)
    , m_c(socket)
    , m_stalled(new QTimer(this))
    , m_setup(std::move(setup))
{
    m_c->setParent(this);
    m_stalled->setSingleShot(true);
}

NearbyReceiver::~NearbyReceiver()
{
    // a receiver that goes with the thread leaves no part file behind
    NearbyFiles::drop(m_part);
}

void NearbyReceiver::run()
{
    // the socket stops reading from the system while a chunk waits here
    m_c->setReadBufferSize(NearbySender::chunk);
    connect(m_c, &QTcpSocket::readyRead, this, &NearbyReceiver::pump);
    connect(m_c, &QTcpSocket::errorOccurred, this, &NearbyReceiver::ended);
    connect(m_c, &QTcpSocket::disconnected, this, &NearbyReceiver::ended);
    QTimer::singleShot(int(m_setup->limits.header * 1000), this, [this] {
        if (!m_spoke)
            cancel();
    });
    // a paired sender that stops writing would hold its part file forever
    m_stalled->setInterval(int(m_setup->limits.idle * 1000));
    connect(m_stalled, &QTimer::timeout, this, [this] {
        logLine("[nearby]", QStringLiteral("a transfer stopped sending: dropped"));
        cancel();
    });
    pump();
}

void NearbyReceiver::pump()
{
    NearbyNet::Gauge::raise(NearbyNet::gauge().receiver, m_c->bytesAvailable());
    while (m_stage != Stage::over) {
        const bool progressed = m_stage == Stage::body ? readBody() : readHeader();
        if (!progressed)
            return;
    }
}

// The length, then the header; false while bytes are missing.
bool NearbyReceiver::readHeader()
{
    if (m_c->bytesAvailable() < m_need)
        return false;
    const QByteArray bytes = m_c->read(m_need);
    if (m_stage == Stage::length) {
        const std::optional<int> length = NearbyRules::length(bytes);
        if (!length) {
            cancel();
            return false;
        }
        m_need = *length;
        m_stage = Stage::header;
        return true;
    }
    const std::optional<NearbyRules::Header> header = NearbyRules::decode(bytes);
    if (!header) {
        cancel();
        return false;
    }
    m_header = *header;
    m_spoke = true;
    handle();
    return true;
}

void NearbyReceiver::handle()
{
    const QString& kind = m_header.kind;
    if (kind == QLatin1String("pair") || kind == QLatin1String("pairOK")) {
        const QHostAddress from = m_c->peerAddress();
        ack();
        if (m_setup->incoming)
            m_setup->incoming(m_header, from);
        return;
    }
    const bool clip = kind == QLatin1String("clip");
    if (!clip && kind != QLatin1String("file"))
        return cancel();
    const qint64 limit = clip ? NearbyRules::maxClip : NearbyRules::maxFile;
    if (!m_setup->trust->trusted(m_header) || m_header.size < 1 || m_header.size > limit)
        return cancel();
    const std::optional<NearbyFiles::Part> part = NearbyFiles::openPart(m_header, m_setup->folders);
    if (!part)
        return cancel();
    m_part = *part;
    m_left = m_header.size;
    m_stage = Stage::body;
    m_stalled->start();
}

// Never more than the announced size; false while bytes are missing.
bool NearbyReceiver::readBody()
{
    const qint64 available = m_c->bytesAvailable();
    if (available < 1)
        return false;
    const QByteArray piece = m_c->read(std::min({available, m_left, NearbySender::chunk}));
    if (!writeAll(m_part.fd, piece)) {
        cancel();
        return false;
    }
    m_left -= piece.size();
    m_stalled->start();
    if (m_left == 0)
        stored();
    return true;
}

void NearbyReceiver::stored()
{
    const std::optional<QString> location = NearbyFiles::keep(m_part, m_header, m_setup->folders);
    if (!location)
        return cancel();
    ack();
    if (m_setup->received)
        m_setup->received(m_header, *location);
}

void NearbyReceiver::ack()
{
    m_stage = Stage::over;
    m_stalled->stop();
    m_c->write(QByteArray(1, NearbyRules::taken));
    // closes once the byte has left; `disconnected` then ends the receiver
    m_c->disconnectFromHost();
}

void NearbyReceiver::cancel()
{
    m_stage = Stage::over;
    m_stalled->stop();
    NearbyFiles::drop(m_part);
    m_c->abort();
    deleteLater();
}

void NearbyReceiver::ended()
{
    // what arrived before the close still counts
    if (m_stage == Stage::body)
        pump();
    if (m_stage != Stage::over)
        return cancel();
    if (m_c->state() == QAbstractSocket::UnconnectedState)
        deleteLater();
}
