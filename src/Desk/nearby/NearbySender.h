#pragma once

#include "Desk/nearby/NearbyEndpoint.h"
#include "Desk/nearby/NearbyNet.h"
#include "Desk/nearby/NearbyRules.h"

#include <functional>
#include <optional>

// Sends one message on its own TCP connection: the frame, then the file's
// bytes one chunk at a time, each after the previous one has left, then waits
// for the one-byte answer.
namespace NearbySender {

inline constexpr qint64 chunk = 1'048'576;

// `done` runs exactly once, on the nearby thread: true only when the peer
// answered 0x01. `file` is the body, none for "pair" and "pairOK".
void send(const NearbyRules::Header& header, const std::optional<QString>& file,
          const NearbyEndpoint& to, std::function<void(bool)> done,
          const NearbyNet::Limits& limits = {});
// The same, waiting for the answer; for worker threads, never the nearby one.
bool sendAndWait(const NearbyRules::Header& header, const std::optional<QString>& file,
                 const NearbyEndpoint& to, const NearbyNet::Limits& limits = {});

} // namespace NearbySender
