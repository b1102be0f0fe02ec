#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sys/stat.h>

// A calendar folder store in a temporary folder, written file by file.
class StoreFolder
{
public:
    StoreFolder()
        : m_root(m_dir.path() + QStringLiteral("/calendars"))
    {}

    const QString& root() const { return m_root; }
    QString base() const { return m_dir.path(); }

    // "<account>/<calendar>", with its displayname and colour files when given.
    QString calendar(const QString& id, const QString& title = {}, const QString& color = {})
    {
        const QString path = m_root + u'/' + id;
        QDir().mkpath(path);
        if (!title.isEmpty())
            write(id + QStringLiteral("/displayname"), title.toUtf8() + "\n");
        if (!color.isEmpty())
            write(id + QStringLiteral("/color"), color.toUtf8() + "\n");
        return path;
    }

    // A file under the root, its lines joined with CRLF as RFC 5545 writes them.
    void write(const QString& relative, const QByteArray& bytes)
    {
        QFile f(m_root + u'/' + relative);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    void ics(const QString& relative, const QByteArray& body)
    {
        QByteArray text =
            "BEGIN:VCALENDAR\nVERSION:2.0\nPRODID:-//test//EN\n" + body + "END:VCALENDAR\n";
        text.replace("\n", "\r\n");
        write(relative, text);
    }
    bool fifo(const QString& relative)
    {
        return ::mkfifo(QFile::encodeName(m_root + u'/' + relative).constData(), 0600) == 0;
    }

private:
    QTemporaryDir m_dir;
    QString m_root;
};
