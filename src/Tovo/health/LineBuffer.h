#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringDecoder>

#include <functional>

// Cuts a child's output into lines as it arrives. Chunks may come from two
// threads, so the texts sit behind a lock; the handler runs outside it, on the
// thread that fed the chunk.
class LineBuffer
{
public:
    using Handler = std::function<void(const QString&)>;

    explicit LineBuffer(Handler line = {});

    // Calls the handler for every complete non-empty line this chunk ends. A
    // character split between two chunks is carried over to the next one.
    void feed(const QByteArray& chunk);

    QString all() const;

private:
    mutable QMutex m_lock;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_pending; // text after the last line feed
    QString m_all;
    Handler m_line;
};
