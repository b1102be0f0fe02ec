#pragma once

#include "platform/x11/WindowSystem.h"

#include <QList>

#include <functional>
#include <map>
#include <mutex>

// A window system the test arranges: which window is under the pointer,
// where frames are, which clients are listed. The stash calls it from its
// worker thread, so every member is read and written under the lock.
class FakeWindowSystem final : public WindowSystem
{
public:
    struct Client
    {
        qint64 pid = 0;
        QPointF frame;
        std::optional<QSizeF> size; // the client's; none: it answers none
        QString title;
        QString app;
        bool listed = true; // still one of the manager's clients
    };

    // Runs inside windowAt on the worker, before it answers (a test holds it there).
    std::function<void()> onLookup;

    void setAvailable(bool on)
    {
        with([&] { m_available = on; });
    }
    void setPointer(const QPointF& p)
    {
        with([&] { m_pointer = p; });
    }
    void setUnder(std::optional<quint32> id)
    {
        with([&] { m_under = id; });
    }
    void set(quint32 id, const Client& c)
    {
        with([&] { m_clients[id] = c; });
    }
    void moveTo(quint32 id, const QPointF& frame)
    {
        with([&] { m_clients[id].frame = frame; });
    }
    void resizeTo(quint32 id, const QSizeF& size)
    {
        with([&] { m_clients[id].size = size; });
    }
    void close(quint32 id)
    {
        with([&] { m_clients.erase(id); });
    }
    Client client(quint32 id)
    {
        return with([&] { return m_clients[id]; });
    }
    QList<quint32> minimized()
    {
        return with([&] { return m_minimized; });
    }
    // Each request that put a frame back: where, and at which size if any.
    struct Move
    {
        quint32 id = 0;
        QPointF topLeft;
        std::optional<QSizeF> size;
        bool operator==(const Move&) const = default;
    };
    QList<Move> moves()
    {
        return with([&] { return m_moves; });
    }
    QList<quint32> activated()
    {
        return with([&] { return m_activated; });
    }

    bool available() override
    {
        return with([&] { return m_available; });
    }
    std::optional<QPointF> pointer() override
    {
        return with([&] { return m_pointer; });
    }
    std::optional<Window> windowAt(const QPointF&) override
    {
        std::function<void()> hold = with([&] { return onLookup; });
        if (hold)
            hold();
        return with([&]() -> std::optional<Window> {
            if (!m_under || !m_clients.count(*m_under))
                return std::nullopt;
            const Client& c = m_clients.at(*m_under);
            return Window{*m_under, c.pid, c.frame};
        });
    }
    std::optional<QPointF> framePosition(quint32 id) override
    {
        return with([&]() -> std::optional<QPointF> {
            const auto it = m_clients.find(id);
            return it == m_clients.end() ? std::nullopt : std::optional(it->second.frame);
        });
    }
    std::optional<QSizeF> clientSize(quint32 id) override
    {
        return with([&]() -> std::optional<QSizeF> {
            const auto it = m_clients.find(id);
            return it == m_clients.end() ? std::nullopt : it->second.size;
        });
    }
    bool placeFrame(quint32 id, const QPointF& topLeft, const std::optional<QSizeF>& size) override
    {
        return with([&] {
            m_moves.append({id, topLeft, size});
            m_clients[id].frame = topLeft;
            if (size)
                m_clients[id].size = size;
            return true;
        });
    }
    bool minimize(quint32 id) override
    {
        return with([&] {
            m_minimized.append(id);
            return true;
        });
    }
    QString title(quint32 id) override
    {
        return with([&] { return m_clients[id].title; });
    }
    QString appName(quint32 id) override
    {
        return with([&] { return m_clients[id].app; });
    }
    QImage icon(quint32, int) override { return {}; }
    std::optional<qint64> listedPid(quint32 id) override
    {
        return with([&]() -> std::optional<qint64> {
            const auto it = m_clients.find(id);
            if (it == m_clients.end() || !it->second.listed)
                return std::nullopt;
            return it->second.pid;
        });
    }
    bool activate(quint32 id) override
    {
        return with([&] {
            m_activated.append(id);
            return true;
        });
    }

private:
    template <typename F> auto with(F f) -> decltype(f())
    {
        std::lock_guard lock(m_lock);
        return f();
    }

    std::mutex m_lock;
    bool m_available = true;
    std::optional<QPointF> m_pointer;
    std::optional<quint32> m_under;
    std::map<quint32, Client> m_clients;
    QList<quint32> m_minimized;
    QList<Move> m_moves;
    QList<quint32> m_activated;
};
