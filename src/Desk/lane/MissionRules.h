#pragma once

#include "Desk/lane/LaneMissionsDTO.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

// How the platform's AI missions are announced and named. Pure.
namespace MissionRules {

// Ended missions of `recent` not in `previous`, in order; nothing while
// there is no previous set (the first read is a silent baseline).
std::vector<LaneMissionsDTO::Recent> arrivals(const std::optional<QSet<QString>>& previous,
                                              const std::vector<LaneMissionsDTO::Recent>& recent);
// The title trimmed, "Mission" when blank and always under the veil.
QString title(const LaneMissionsDTO::Recent& mission, bool veiled);
// The server's status word in English; "—" for none.
QString status(const std::optional<QString>& status);
// "times out in N min", "past its timeout", or none for no readable date.
std::optional<QString> timeout(const std::optional<QString>& timeoutAt, const QDateTime& now);

// "terminee" or "echouee".
bool ended(const LaneMissionsDTO::Recent& mission);

} // namespace MissionRules
