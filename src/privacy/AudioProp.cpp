#include "privacy/AudioProp.h"

#include "privacy/PrivacyRules.h"

namespace AudioProp {

QList<AudioSource> inputs(const AudioSystem& audio)
{
    QList<AudioSource> list = audio.sources();
    list.removeIf([](const AudioSource& s) { return s.monitor; });
    return list;
}

std::optional<AudioSource> source(const AudioSystem& audio, quint32 id)
{
    for (const AudioSource& s : audio.sources())
        if (s.index == id)
            return s;
    return std::nullopt;
}

QString uid(const AudioSource& source)
{
    return source.name.isEmpty() ? QStringLiteral("dev-") + QString::number(source.index)
                                 : source.name;
}

std::optional<quint32> device(const AudioSystem& audio, const QString& uid)
{
    for (const AudioSource& s : audio.sources())
        if (AudioProp::uid(s) == uid)
            return s.index;
    return std::nullopt;
}

std::optional<quint32> defaultInput(const AudioSystem& audio)
{
    return audio.defaultInput();
}

quint32 transport(const AudioSource& source)
{
    if (AudioSystem::builtIn(source.props))
        return PrivacyRules::builtIn;
    const QString api = source.props.value(QStringLiteral("device.api"));
    const bool bluez = api == QLatin1String("bluez5");
    if (bluez &&
        source.props.value(QStringLiteral("api.bluez5.profile")).startsWith(QLatin1String("bap")))
        return PrivacyRules::bluetoothLE;
    if (bluez || source.props.value(QStringLiteral("device.bus")) == QLatin1String("bluetooth"))
        return PrivacyRules::bluetooth;
    return 0;
}

} // namespace AudioProp
