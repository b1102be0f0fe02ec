#pragma once

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

// What zbarimg reads in an image, as a phone camera would: the bytes that were
// encoded; none when it finds no code.
inline std::optional<QByteArray> scanQr(const QImage& image)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("code.png"));
    if (!image.save(file))
        return std::nullopt;
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), file});
    if (!zbar.waitForFinished(30000) || zbar.exitStatus() != QProcess::NormalExit ||
        zbar.exitCode() != 0)
        return std::nullopt;
    QByteArray out = zbar.readAllStandardOutput();
    if (out.endsWith('\n'))
        out.chop(1);
    return out;
}
