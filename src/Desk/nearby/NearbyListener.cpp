#include "Desk/nearby/NearbyListener.h"

#include "base/Log.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <utility>

namespace {

// A dual-stack listener sees an IPv4 peer as a mapped IPv6 address.
QHostAddress remote(const QHostAddress& address)
{
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    return v4 ? QHostAddress(ip) : address;
}

} // namespace

NearbyListener::NearbyListener(std::shared_ptr<const NearbyReceiver::Setup> setup,
                               std::function<void()> failed)
    : QObject(NearbyNet::context())
    , m_setup(std::move(setup))
    , m_failed(std::move(failed))
    , m_server(new QTcpServer(this))
{}

QPointer<NearbyListener> NearbyListener::start(const QHostAddress& address,
                                               std::shared_ptr<const NearbyReceiver::Setup> setup,
                                               std::function<void()> failed)
{
    NearbyListener* made = nullptr;
    NearbyNet::block([&] {
        auto* listener = new NearbyListener(std::move(setup), std::move(failed));
        if (listener->listen(address))
            made = listener;
        else
            delete listener;
    });
    return made;
}

void NearbyListener::stop(const QPointer<NearbyListener>& listener)
{
    if (listener)
        QMetaObject::invokeMethod(listener.data(), &QObject::deleteLater, Qt::QueuedConnection);
}

bool NearbyListener::listen(const QHostAddress& address)
{
    if (!m_server->listen(address, 0))
        return false;
    m_port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &NearbyListener::accept);
    connect(m_server, &QTcpServer::acceptError, this, [this] {
        if (m_failed)
            m_failed();
    });
    return true;
}

void NearbyListener::accept()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        const QHostAddress from = remote(socket->peerAddress());
        if (admits(from)) {
            serve(socket, from);
            continue;
        }
        // closed at once, so that idle connections never pile up descriptors
        socket->abort();
        socket->deleteLater();
    }
}

bool NearbyListener::admits(const QHostAddress& from)
{
    if (m_open >= maxOpen) {
        if (!std::exchange(m_saidFull, true))
            logLine("[nearby]",
                    QStringLiteral("%1 connections at once: the rest are closed").arg(maxOpen));
        return false;
    }
    if (m_from.value(from) >= maxPerAddress) {
        if (!std::exchange(m_saidCrowded, true))
            logLine("[nearby]", QStringLiteral("%1 connections from %2 at once: the rest from "
                                               "one address are closed")
                                    .arg(maxPerAddress)
                                    .arg(from.toString()));
        return false;
    }
    return true;
}

void NearbyListener::serve(QTcpSocket* socket, const QHostAddress& from)
{
    ++m_open;
    ++m_from[from];
    // the receiver lives while its connection does, not with the listener
    auto* receiver = new NearbyReceiver(socket, m_setup, NearbyNet::context());
    connect(receiver, &QObject::destroyed, this, [this, from] { release(from); });
    receiver->run();
}

void NearbyListener::release(const QHostAddress& from)
{
    --m_open;
    const auto it = m_from.find(from);
    if (it != m_from.end() && --*it == 0)
        m_from.erase(it);
}
