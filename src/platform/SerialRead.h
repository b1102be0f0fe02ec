#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent>

#include <functional>
#include <utility>

// A blocking read run off the GUI thread, one at a time: a request during a
// read asks for one more once it lands. Each result is handed to `landed` on
// the GUI thread, while `context` lives.
template <class T> class SerialRead
{
public:
    SerialRead(QObject* context, std::function<T()> read, std::function<void(const T&)> landed)
        : m_context(context)
        , m_read(std::move(read))
        , m_landed(std::move(landed))
    {}
    // its reads' answers reach this very object
    Q_DISABLE_COPY_MOVE(SerialRead)

    void request()
    {
        if (m_busy) {
            m_again = true;
            return;
        }
        m_busy = true;
        auto* watcher = new QFutureWatcher<T>(m_context);
        QObject::connect(watcher, &QFutureWatcher<T>::finished, m_context, [this, watcher] {
            const T result = watcher->result();
            watcher->deleteLater();
            m_busy = false;
            m_landed(result);
            if (std::exchange(m_again, false))
                request();
        });
        watcher->setFuture(QtConcurrent::run(m_read));
    }

private:
    QObject* m_context; // owns the watchers; the read's owner
    std::function<T()> m_read;
    std::function<void(const T&)> m_landed;
    bool m_busy = false;  // a read is running
    bool m_again = false; // a request arrived during it
};
