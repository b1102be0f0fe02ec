#pragma once

#include <QString>

// The sound output shown beside the volume level.
struct VolumeRoute
{
    QString name = QStringLiteral("Output");
    bool headphones = false;
    // The nearest whole percent of the level limited to 0…1, without "%".
    static QString percent(double level);
    bool operator==(const VolumeRoute&) const = default;
};
