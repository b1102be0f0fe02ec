#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// A command's standard output, trimmed; "(no answer)" when it runs past a minute.
inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// pactl against the sound server of PULSE_SERVER.
inline QString pactl(const QStringList& args)
{
    return runTool(QStringLiteral("pactl"), args);
}
