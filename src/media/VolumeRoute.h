#pragma once

#include <QString>

// The sound output shown beside the volume level.
struct VolumeRoute
{
    QString name = QStringLiteral("Output");
    bool headphones = false;

    // An output's kind as four letters ('bltn' built in, 'blue' Bluetooth,
    // 'hdpn' a headphone port); 0 for none.
    static constexpr quint32 code(const char (&c)[5])
    {
        return quint32(quint8(c[0])) << 24 | quint32(quint8(c[1])) << 16 |
               quint32(quint8(c[2])) << 8 | quint32(quint8(c[3]));
    }
    // A built-in output is "Headphones" or "Speakers" by its port; any other
    // keeps its trimmed name ("Output" when blank), headphones by its name or
    // its Bluetooth link.
    static VolumeRoute make(const QString& deviceName, quint32 transport, quint32 dataSource);
    // The nearest whole percent of the level limited to 0…1, without "%".
    static QString percent(double level);
    bool operator==(const VolumeRoute&) const = default;
};
