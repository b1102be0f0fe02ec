#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

class AudioSystem;
struct AudioSink;

// What the sound server's devices say to the listeners: whether sound goes
// to headphones, and which input is the computer's own microphone.
namespace AudioDevices {

// Whether an output is headphones, as the volume display names it; the
// Desk's setup fills it from the volume's route. Empty: never.
std::function<bool(const AudioSink&)>& headphonesOf();

// The server's default output is headphones now (the program's server, or `audio`).
bool headphonesOn();
bool headphonesOn(const AudioSystem& audio);
// The first input, in the server's order, that is built into the computer;
// none when there is no such input.
std::optional<quint32> builtInMic();
std::optional<quint32> builtInMic(const AudioSystem& audio);

} // namespace AudioDevices
