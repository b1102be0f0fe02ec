#include "Desk/nearby/NearbyListener.h"

#include <QTcpServer>
#include <QTcpSocket>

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
        // the receiver lives while its connection does, not with the listener
        auto* receiver = new NearbyReceiver(socket, m_setup, NearbyNet::context());
        receiver->run();
    }
}
