#pragma once

#include "platform/audio/AudioSystem.h"

#include <QList>
#include <QString>

#include <optional>

// The sound server's inputs as the privacy code reads them. An input is a
// source that is not the monitor of an output: a program that records the
// desktop's sound does not use a microphone.
namespace AudioProp {

// The inputs, in index order.
QList<AudioSource> inputs(const AudioSystem& audio);
std::optional<AudioSource> source(const AudioSystem& audio, quint32 id);
// The source's persistent name; "dev-" + its index when it has none.
QString uid(const AudioSource& source);
// The first source whose uid is the given one.
std::optional<quint32> device(const AudioSystem& audio, const QString& uid);
// The server's default source when it is an input; a monitor counts as none.
std::optional<quint32> defaultInput(const AudioSystem& audio);
// 'bltn' for a built-in device, 'blea' for a Bluetooth LE audio profile,
// 'blue' for any other Bluetooth device, else 0.
quint32 transport(const AudioSource& source);

} // namespace AudioProp
