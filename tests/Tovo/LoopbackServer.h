#pragma once

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <thread>

// A one-connection HTTP server on 127.0.0.1 for exchange tests: it reads one
// request head, writes its canned answer and closes (or stays silent), and
// gives up after a few seconds whatever happens.
class LoopbackServer
{
public:
    enum class After { close, stayOpen };

    explicit LoopbackServer(QByteArray answer, After after = After::close);
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    quint16 port() const { return m_port; }
    QByteArray received() const;
    // A port on 127.0.0.1 that nothing listens on.
    static quint16 closedPort();

private:
    void serve();

    QByteArray m_answer;
    After m_after;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_lock; // guards m_received
    QByteArray m_received;
    std::thread m_thread;
};
