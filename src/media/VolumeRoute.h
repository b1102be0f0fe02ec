#pragma once

#include <QString>

// The sound output shown beside the volume level.
struct VolumeRoute
{
    QString name = QStringLiteral("Output");
    bool headphones = false;
    bool operator==(const VolumeRoute&) const = default;
};
