#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTest>

// A test's own window app, a process of its own on the test's X server. It
// reads commands on its input, answers in lines on its output, and quits when
// its input closes.
class ChildApp
{
public:
    // Only a fault makes the waits run out; a slow machine merely takes longer.
    static constexpr int waitMs = 60000;

    ChildApp(const QString& program, const QStringList& args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(program, args);
    }
    ~ChildApp()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(waitMs))
            m_process.kill();
        m_process.waitForFinished(waitMs);
    }
    ChildApp(const ChildApp&) = delete;
    ChildApp& operator=(const ChildApp&) = delete;

    qint32 pid() const { return qint32(m_process.processId()); }

    // Waits for a line the app printed.
    bool said(const QString& line)
    {
        return QTest::qWaitFor([&] { return output().contains(line + QLatin1Char('\n')); }, waitMs);
    }
    // All it printed so far.
    QString output()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }
    void send(const QString& line) { m_process.write((line + QLatin1Char('\n')).toUtf8()); }
    // Waits until the app has said all it will.
    bool quit()
    {
        m_process.closeWriteChannel();
        const bool done = m_process.waitForFinished(waitMs);
        output();
        return done;
    }

private:
    QProcess m_process;
    QString m_output;
};
