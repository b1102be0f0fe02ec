#pragma once

#include "Desk/lane/LaneHooks.h"

#include <QString>

#include <functional>

class KeshClient;
class TovoHub;
class TovoLive;

// The AI lane's way to the platform: its missions read through the Kesh
// client, and the hub's features, token, switch and web address.
namespace LaneMissions {

// GET "/api/_notch/missions" with the token, no entity tag and 8 s; `done`
// gets the decoded answer or the failure's sentence.
void fetch(KeshClient& client, const QString& token,
           std::function<void(const LaneHooks::Missions&)> done);

// The lane's hooks over that hub and live loop.
LaneHooks hooks(TovoHub& hub, TovoLive& live);

inline constexpr double timeout = 8;

} // namespace LaneMissions
