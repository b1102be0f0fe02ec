#pragma once

#include "Desk/nearby/NearbyReceiver.h"

#include <QHash>
#include <QHostAddress>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QTcpServer;

// This computer's nearby service: a TCP listener on the nearby thread that
// hands each accepted connection to a new receiver. Anyone on the network can
// connect, so it serves only so many at once and closes the rest as they come.
class NearbyListener final : public QObject
{
public:
    // Connections served at once, in all and from one address.
    static constexpr int maxOpen = 32;
    static constexpr int maxPerAddress = 4;

    // Listens on `address`, any port, and waits for the nearby thread's
    // answer. None when the system refuses. `failed` runs on the nearby thread.
    static QPointer<NearbyListener> start(const QHostAddress& address,
                                          std::shared_ptr<const NearbyReceiver::Setup> setup,
                                          std::function<void()> failed);
    // Closes the listener; connections under way finish on their own.
    static void stop(const QPointer<NearbyListener>& listener);

    quint16 port() const { return m_port; }

private:
    NearbyListener(std::shared_ptr<const NearbyReceiver::Setup> setup,
                   std::function<void()> failed);
    bool listen(const QHostAddress& address);
    void accept();
    bool admits(const QHostAddress& from);
    void serve(QTcpSocket* socket, const QHostAddress& from);
    void release(const QHostAddress& from);

    std::shared_ptr<const NearbyReceiver::Setup> m_setup;
    std::function<void()> m_failed;
    QTcpServer* m_server;            // child
    quint16 m_port = 0;              // set before the listener is handed out
    int m_open = 0;                  // receivers alive
    QHash<QHostAddress, int> m_from; // receivers alive by remote address
    bool m_saidFull = false;         // each cap is logged once
    bool m_saidCrowded = false;
};
