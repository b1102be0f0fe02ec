#pragma once

#include "platform/audio/AudioSystem.h"

#include <memory>

// The sound server over libpulse, which also reaches PipeWire through its
// Pulse server. The application never starts a server: it connects to the one
// running (PULSE_SERVER, else the user's), and when the connection fails or
// drops it tries again every 2 s.
namespace SoundServer {

// The application's one connection, made on first use.
AudioSystem& shared();
// A connection of its own, for tests against a private server.
std::unique_ptr<AudioSystem> connect();
// The processes that play sound on `audio` now (its sink inputs' process ids,
// else their clients'), each once; empty for a server out of reach or another
// backend.
QList<qint32> playingProcesses(const AudioSystem& audio);

} // namespace SoundServer
