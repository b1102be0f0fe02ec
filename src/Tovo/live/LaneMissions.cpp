#include "Tovo/live/LaneMissions.h"

#include "Tovo/connection/KeshClient.h"
#include "Tovo/connection/TovoHub.h"
#include "Tovo/connection/TovoStatus.h"
#include "Tovo/live/TovoLive.h"

#include <QPointer>

namespace LaneMissions {

void fetch(KeshClient& client, const QString& token,
           std::function<void(const LaneHooks::Missions&)> done)
{
    client
        .fetch<LaneMissionsDTO>(QStringLiteral("/api/_notch/missions"), token, std::nullopt,
                                timeout)
        .then(&client, [done = std::move(done)](const TovoFetch<LaneMissionsDTO>& result) {
            if (const auto* ok = std::get_if<TovoFetched<LaneMissionsDTO>>(&result))
                done(ok->record);
            else if (const auto* fail = std::get_if<TovoFail>(&result))
                done(fail->sentence());
            // no entity tag goes out, so no 304 comes back
        });
}

LaneHooks hooks(TovoHub& hub, TovoLive& live)
{
    QPointer<TovoHub> h(&hub);
    QPointer<TovoLive> l(&live);
    LaneHooks out;
    out.fetchMissions = [h](const QString& token,
                            std::function<void(const LaneHooks::Missions&)> done) {
        if (h)
            fetch(h->client(), token, std::move(done));
    };
    out.features = [h] { return h ? h->features() : QStringList(); };
    out.signedInToken = [h]() -> std::optional<QString> {
        if (!h || !h->session() || h->status().kind != TovoStatus::Kind::signedIn)
            return std::nullopt;
        return h->session()->token;
    };
    out.tovoOn = [] { return TovoSwitch::on(); };
    out.webURL = [l](const QString& fragment) -> std::optional<QUrl> {
        return l ? l->webURL(fragment) : std::nullopt;
    };
    return out;
}

} // namespace LaneMissions
