#pragma once

#include "fakes/FakeNetworkManager.h"

#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

// The fake on a thread of its own: the feature reads NetworkManager with
// blocking calls on the GUI thread, which an answer from the same thread
// could never meet.
class NetworkManagerThread
{
public:
    explicit NetworkManagerThread(const QString& address)
    {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        run([&] { m_nm = std::make_unique<FakeNetworkManager>(address); });
    }
    ~NetworkManagerThread()
    {
        run([&] { m_nm.reset(); });
        m_thread.quit();
        m_thread.wait();
    }

    // Runs `body` on the fake's thread and waits for it.
    void run(const std::function<void()>& body)
    {
        QMetaObject::invokeMethod(&m_context, body, Qt::BlockingQueuedConnection);
    }
    bool ok()
    {
        bool out = false;
        run([&] { out = m_nm->ok(); });
        return out;
    }
    void setWifi(int n, const FakeNetworkManager::Wifi& wifi)
    {
        run([&] { m_nm->setWifi(n, wifi); });
    }
    void setDevice(int n, unsigned type, unsigned state)
    {
        run([&] { m_nm->setDevice(n, type, state); });
    }
    void answerSecrets()
    {
        run([&] { m_nm->answerSecrets(); });
    }
    std::vector<FakeNetworkManager::SecretsCall> secretsCalls()
    {
        std::vector<FakeNetworkManager::SecretsCall> out;
        run([&] { out = m_nm->secretsCalls; });
        return out;
    }

private:
    QThread m_thread;
    QObject m_context; // lives on m_thread
    std::unique_ptr<FakeNetworkManager> m_nm;
};
