#include "media/VolumeRoute.h"

VolumeRoute VolumeRoute::make(const QString& deviceName, quint32 transport, quint32 dataSource)
{
    if (transport == code("bltn")) {
        const bool phones = dataSource == code("hdpn");
        return {.name = phones ? QStringLiteral("Headphones") : QStringLiteral("Speakers"),
                .headphones = phones};
    }
    const QString name = deviceName.trimmed();
    const QString lower = name.toLower();
    bool phones = false;
    for (const char* word : {"pods", "phone", "beats", "buds", "headset"})
        phones = phones || lower.contains(QLatin1String(word));
    const bool wireless = transport == code("blue") || transport == code("blea");
    phones = phones || (wireless && !lower.contains(QLatin1String("speaker")));
    return {.name = name.isEmpty() ? QStringLiteral("Output") : name, .headphones = phones};
}
