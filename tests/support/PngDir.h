#pragma once

#include <QDir>
#include <QStandardPaths>
#include <QString>

// Where the light tests keep their pictures for looking at: $OMBRY_LIGHTS_PNG_DIR
// when set, else a folder in the temporary location; made when missing.
inline QString lightsPngDir()
{
    QString dir = qEnvironmentVariable("OMBRY_LIGHTS_PNG_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
              QStringLiteral("/ombry-lights");
    QDir().mkpath(dir);
    return dir;
}
