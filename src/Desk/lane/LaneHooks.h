#pragma once

#include "Desk/lane/LaneMissionsDTO.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <variant>

// What the AI lane and its window reach of the platform. The platform lives
// above the Desk, so the platform's setup gives these to the Desk's; an
// empty hook means none: no read, no features, no token, off, no address.
struct LaneHooks
{
    // The missions answer, or the failure's sentence for the user.
    using Missions = std::variant<LaneMissionsDTO, QString>;

    // One read of the missions with the session token; `done` runs once, on
    // the GUI thread.
    std::function<void(const QString& token, std::function<void(const Missions&)> done)>
        fetchMissions;
    std::function<QStringList()> features;                 // the hub's feature list
    std::function<std::optional<QString>()> signedInToken; // while signed in
    std::function<bool()> tovoOn;                          // the platform's switch
    std::function<std::optional<QUrl>(const QString& fragment)> webURL;

    QStringList featureList() const { return features ? features() : QStringList(); }
    std::optional<QString> token() const { return signedInToken ? signedInToken() : std::nullopt; }
    bool on() const { return tovoOn && tovoOn(); }
    std::optional<QUrl> web(const QString& fragment) const
    {
        return webURL ? webURL(fragment) : std::nullopt;
    }
};
