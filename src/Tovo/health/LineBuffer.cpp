#include "Tovo/health/LineBuffer.h"

#include <QMutexLocker>
#include <QStringList>

LineBuffer::LineBuffer(Handler line)
    : m_line(std::move(line))
{}

void LineBuffer::feed(const QByteArray& chunk)
{
    if (chunk.isEmpty())
        return;
    QStringList lines;
    {
        const QMutexLocker locker(&m_lock);
        const QString text = m_decoder.decode(chunk);
        m_all += text;
        m_pending += text;
        qsizetype cut;
        while ((cut = m_pending.indexOf(QLatin1Char('\n'))) >= 0) {
            lines.append(m_pending.left(cut));
            m_pending.remove(0, cut + 1);
        }
    }
    if (!m_line)
        return;
    for (const QString& line : lines)
        if (!line.isEmpty())
            m_line(line);
}

QString LineBuffer::all() const
{
    const QMutexLocker locker(&m_lock);
    return m_all;
}
